/*
 * Turns a level's XML file into loaded resources and initialised objects in the target group.
 * LoadXMLFile reads the file, and ParseLevel remembers where the Dependencies and Init lists start
 * and hands other elements to the owner. LoadDependencies and InitLevel later walk those lists, so
 * they do nothing until a level has been parsed. The list pointers lead into documents the loader
 * owns, and a source pointer beside each tells which document it came from, so that it can be
 * replaced before that document is deleted. A request to quit ends the loading loops early.
 */
#include "world/LevelLoader.h"

#include "audio/SoundManager.h"
#include "core/Assert.h"
#include "core/AssetFile.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/NOXMath.h"
#include "core/PathManager.h"
#include "core/StringToEnum.h"
#include "core/System.h"
#include "core/XMLHelpers.h"
#include "graphics/GraphicsManager.h"
#include "objects/Component.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectManager.h"
#include "world/LevelDependencies.h"

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Random.h"

#include <tinyxml2.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace nox
{
namespace
{
// tinyxml2 returns null for an element without text, such as an empty one. Callers build strings
// and streams from the result, which must not be given null.
const char* ElementText(const tinyxml2::XMLElement* element)
{
    const char* text = element->GetText();
    return text ? text : "";
}

// The value of the element's first attribute, whatever it is called.
std::string FirstAttributeValue(const tinyxml2::XMLElement* element)
{
    const tinyxml2::XMLAttribute* attribute = element->FirstAttribute();
    return attribute ? attribute->Value() : "";
}

glm::vec3 ReadVec3Text(const char* text)
{
    glm::vec3 value(0.0f);
    std::istringstream in(text);
    ReadVec3(in, value);
    return value;
}

// The level's file as the state named it: its path without the levels folder.
std::string LevelName(const std::string& path)
{
    const std::string folder = PathManager::Instance()->GetPath(NOX_PATH_LEVELS, "");
    // A path shorter than the folder, or outside it, does not match and is returned whole. With
    // the folder "data/levels/", the path "data/levels/a.xml" gives "a.xml".
    return path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : path;
}

// One draw of the process-wide generator as a fraction from 0 to 1.
float RandomFraction()
{
    // A draw of 0 gives 0 and a draw of 32767 gives 1.
    return static_cast<float>(plat::Rand()) * (1.0f / 32767.0f);
}

// The bounds may come in either order: from 10 to 4, a fraction of 0.5 gives 7. Equal bounds give
// that value but still use up one draw of the generator.
float Between(float lower, float upper)
{
    return lower + RandomFraction() * (upper - lower);
}

// How a log line names an object: by its name when it has one, else by archetype and ID.
std::string ObjectLabel(const GameObject& object)
{
    if (!object.GetName().empty())
        return "\"" + object.GetName() + "\" (" + object.GetArchetypeName() + ")";
    return object.GetArchetypeName() + " object " + std::to_string(object.GetID());
}

#if NOX_EDITOR
// Timers are stored under the hash of their name; one that is not in the map counts as 0 seconds.
float TimerSeconds(FrameRateController* frc, const char* timer)
{
    if (!frc)
        return 0.0f;
    auto found = frc->mTimerValues.find(HashString(timer));
    return found == frc->mTimerValues.end() ? 0.0f : found->second;
}
#endif
} // namespace

// Builds the quaternion from half angles, turning about x first, then y, then z, each about the
// fixed axes. For (0, 0, pi / 2) both cz and sz are about 0.7071, so w and z become 0.7071 while x
// and y stay 0. The angles must be in radians; InitRandomInstances converts its degrees before
// calling.
glm::quat QuatFromEuler(const glm::vec3& radians)
{
    const float cx = std::cos(radians.x * 0.5f);
    const float sx = std::sin(radians.x * 0.5f);
    const float cy = std::cos(radians.y * 0.5f);
    const float sy = std::sin(radians.y * 0.5f);
    const float cz = std::cos(radians.z * 0.5f);
    const float sz = std::sin(radians.z * 0.5f);
    glm::quat q;
    q.w = cx * cy * cz + sx * sy * sz;
    q.x = sx * cy * cz - cx * sy * sz;
    q.y = cx * sy * cz + sx * cy * sz;
    q.z = cx * cy * sz - sx * sy * cz;
    return q;
}

LevelLoader::LevelLoader(LevelElementHandler* owner, GameObjectGroup* targetGroup)
    : mDocument(nullptr), mDependencies(nullptr), mInit(nullptr), mOwner(owner), mTargetGroup(targetGroup),
      mShowLoadingScreen(1), mDependenciesSource(nullptr), mInitSource(nullptr), mSnapshot(nullptr), mStopLogged(false)
{
}

// Frees both documents, and with them the elements that mDependencies and mInit point to. The
// owner and the target group are left alone, as the loader does not own them.
LevelLoader::~LevelLoader()
{
    delete mDocument;
    mDocument = nullptr;
    delete mSnapshot;
    mSnapshot = nullptr;
}

std::string LevelLoader::GetLevelFileName() const
{
    return LevelName(mFilePath);
}

// The previous document is dropped before the new name is checked, so after a false return
// mDocument is null and both lists are empty. mFilePath is set even then, because the log lines
// use it.
bool LevelLoader::LoadXMLFile(const std::string& name)
{
    mFilePath = PathManager::Instance()->GetPath(NOX_PATH_LEVELS, name);

    // The two element pointers lead into a document, so they are cleared together with it.
    delete mDocument;
    mDocument = nullptr;
    mDependencies = nullptr;
    mInit = nullptr;
    mDependenciesSource = nullptr;
    mInitSource = nullptr;

    // Level names come from files too (a menu button's level): none leads out of the folder.
    if (!IsAssetName(name))
    {
        NOX_LOG(2) << "LevelLoader::LoadXMLFile | Unable to load " << name
                   << ": refusing a level name outside the levels folder" << std::endl;
        return false;
    }
    // Held by this local pointer until the file has proved usable. Each failure below deletes it,
    // and mDocument takes it over only on success.
    tinyxml2::XMLDocument* document = new tinyxml2::XMLDocument();
    std::string error;
    // Stays Ok when the file could be read but its XML could not be parsed, which is how the
    // messages below tell a malformed level from an unreadable one.
    plat::ReadStatus read = plat::ReadStatus::Ok;
    if (!ReadXMLDocument(mFilePath, *document, nullptr, &error, &read))
    {
        // A missing level, one that is there but cannot be read (a folder, a pipe, no
        // permission) and a malformed one need different fixes.
        if (read == plat::ReadStatus::Missing)
            NOX_LOG(2) << "LevelLoader::LoadXMLFile | Unable to load " << name << ": no such file "
                       << plat::ToNativePath(mFilePath) << std::endl;
        else if (read == plat::ReadStatus::Ok)
            NOX_LOG(2) << "LevelLoader::LoadXMLFile | Unable to load " << name << ": malformed XML: " << error
                       << std::endl;
        else
            NOX_LOG(2) << "LevelLoader::LoadXMLFile | Unable to load " << name << ": " << error << ": "
                       << plat::ToNativePath(mFilePath) << std::endl;
        // No document at all: nothing can later be written back over the file as if it
        // were this level.
        delete document;
        return false;
    }
    // The XML library takes a file holding no element at all (only a declaration or
    // comments), which no level is.
    const tinyxml2::XMLElement* root = document->RootElement();
    if (!root)
    {
        NOX_LOG(2) << "LevelLoader::LoadXMLFile | Unable to load " << name << ": malformed XML: no root element"
                   << std::endl;
        delete document;
        return false;
    }
    // Any root is read as a level's, whatever its name.
    mDocument = document;
    ParseLevel(mDocument);
    return true;
}

// Keeps the first child of each section, not the section itself, since the walks step from sibling
// to sibling. If a section occurs twice the later one wins, and an empty one gives a null list. A
// section the document lacks leaves the earlier list and its source as they were, so the two lists
// can come from different documents.
void LevelLoader::ParseLevel(tinyxml2::XMLDocument* document)
{
    if (!document)
        return;
    tinyxml2::XMLElement* root = document->FirstChildElement();
    if (!root)
        return;
    for (tinyxml2::XMLElement* element = root->FirstChildElement(); element; element = element->NextSiblingElement())
    {
        const std::string name = element->Name();
        if (name == "Dependencies")
        {
            mDependencies = element->FirstChildElement();
            mDependenciesSource = document;
        }
        else if (name == "Init")
        {
            mInit = element->FirstChildElement();
            mInitSource = document;
        }
        else if (mOwner)
        {
            // The text is never null here: ElementText turns missing text into an empty string.
            mOwner->ParseLevelElement(name, ElementText(element), element);
        }
    }
}

// Finds the two lists again in a document without passing anything to the owner, unlike
// ParseLevel. A list is replaced when it came from this document, or when there is none and this
// is the level's own document. A list that came from another document is kept.
void LevelLoader::RepointElements(tinyxml2::XMLDocument* document)
{
    if (!document)
        return;
    tinyxml2::XMLElement* root = document->FirstChildElement();
    tinyxml2::XMLElement* dependencies = nullptr;
    tinyxml2::XMLElement* init = nullptr;
    for (tinyxml2::XMLElement* element = root ? root->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement())
    {
        const std::string name = element->Name();
        if (name == "Dependencies")
            dependencies = element;
        else if (name == "Init")
            init = element;
    }
    if (mDependenciesSource == document || (!mDependencies && document == mDocument))
    {
        mDependencies = dependencies ? dependencies->FirstChildElement() : nullptr;
        mDependenciesSource = document;
    }
    if (mInitSource == document || (!mInit && document == mDocument))
    {
        mInit = init ? init->FirstChildElement() : nullptr;
        mInitSource = document;
    }
}

#if NOX_EDITOR
// Parses a copy of the given document over the level's own and leaves mDocument in place. A
// snapshot without any element is refused before anything changes.
bool LevelLoader::ParseSnapshot(const tinyxml2::XMLDocument& snapshot)
{
    if (!snapshot.FirstChildElement())
        return false;
    // The loader keeps pointers into what it parses, so it needs a copy that lives as long as it
    // does, whatever the caller does with the original.
    tinyxml2::XMLDocument* copy = new tinyxml2::XMLDocument();
    snapshot.DeepCopy(copy);
    // The elements of the previous copy go with it: until the new copy names its own, the
    // level's own document holds them.
    tinyxml2::XMLDocument* previous = mSnapshot;
    // Suppose the old copy supplied Init while Dependencies came from the level's file. mInit is
    // cleared here and then taken from mDocument again; the Dependencies list is looked up afresh
    // in the same document. Without this step, a new copy lacking Init would leave mInit pointing
    // into deleted memory.
    if (previous)
    {
        if (mDependenciesSource == previous)
        {
            mDependencies = nullptr;
            mDependenciesSource = nullptr;
        }
        if (mInitSource == previous)
        {
            mInit = nullptr;
            mInitSource = nullptr;
        }
        RepointElements(mDocument);
    }
    mSnapshot = copy;
    ParseLevel(copy);
    // Deleted last, so elements of the old copy stay alive while ParseLevel hands the new ones to
    // the owner.
    delete previous;
    return true;
}
#endif

// Returns true on each call once quitting is requested, but logs just the first time. The loops
// are nested: a stop noticed in InitRandomInstances is logged under that name, and
// InitObjectInstances and InitLevel then break without a line of their own.
bool LevelLoader::StopLoading(const char* where)
{
    if (!plat::QuitRequested())
        return false;
    if (!mStopLogged)
    {
        NOX_LOG(1) << "LevelLoader::" << where << " | The game is quitting; " << mFilePath
                   << " is not loaded any further" << std::endl;
        mStopLogged = true;
    }
    return true;
}

// Called after each element of both walks, so the screen is redrawn between loads and not during
// one.
void LevelLoader::DrawLoadingScreen()
{
    if (!mShowLoadingScreen)
        return;
    if (GraphicsManager* graphics = System::Instance()->mGraphicsManager)
        graphics->DrawLoadingScreen();
}

void LevelLoader::LoadDependencies()
{
    System* system = System::Instance();
    FrameRateController* frc = system->mFrameRateController;
#if NOX_EDITOR
    // Runs each timer once before the scopes below add to it. These names must agree with the
    // mTimer strings of the dependency table and with the log lines at the end, since timers are
    // found by the hash of their name.
    if (frc)
    {
        for (const char* timer : {"TextureLoadTime", "SoundLoadTime", "ShaderLoadTime"})
        {
            frc->StartTimer(timer);
            frc->StopTimer(timer);
        }
    }
#endif

    for (tinyxml2::XMLElement* element = mDependencies; element; element = element->NextSiblingElement())
    {
        if (StopLoading("LoadDependencies"))
            break;
        if (const LevelDependencyKind* kind = FindLevelDependencyKind(element->Name()))
        {
            if (kind->mTimer)
            {
                // The scope closes before DrawLoadingScreen, so drawing does not count towards the
                // load time.
                ProfileScope timer(kind->mTimer, ProfileScope::kAccumulate);
                kind->mLoad(ElementText(element));
            }
            else
                kind->mLoad(ElementText(element));
        }
        else
            ParseOtherDependency(element);
        DrawLoadingScreen();
    }

#if NOX_EDITOR
    NOX_LOG(1) << "Texture Load Time: " << TimerSeconds(frc, "TextureLoadTime") << std::endl;
    NOX_LOG(1) << "Shader Load Time: " << TimerSeconds(frc, "ShaderLoadTime") << std::endl;
    NOX_LOG(1) << "Sound Load Time: " << TimerSeconds(frc, "SoundLoadTime") << std::endl;
#else
    (void)frc;
#endif
}

// Takes the names from the level's own dependency list, so it must run while that list is still in
// place. Other kinds, and sounds the list does not name, are not touched.
void LevelLoader::UnloadSounds()
{
    SoundManager* sounds = System::Instance()->mSoundManager;
    if (!sounds)
        return;
    for (tinyxml2::XMLElement* element = mDependencies; element; element = element->NextSiblingElement())
    {
        if (std::string(element->Name()) == "Sound")
            sounds->UnloadResource(ElementText(element));
    }
}

// Handles the Init elements in file order; those not named "Objects" go to ParseOtherInitElement.
void LevelLoader::InitLevel()
{
    for (tinyxml2::XMLElement* element = mInit; element; element = element->NextSiblingElement())
    {
        if (StopLoading("InitLevel"))
            break;
        if (std::string(element->Name()) == "Objects")
            InitObjectInstances(element->FirstChildElement());
        else
            ParseOtherInitElement(element);
        DrawLoadingScreen();
    }
    // The level stands: one line naming it, for whoever follows a run in the log. A file
    // that could not be read, and a load the quitting game left half done, have their own.
    if ((mDocument || mSnapshot) && !plat::QuitRequested())
        NOX_LOG(0) << "LevelLoader::InitLevel | " << LevelName(mFilePath) << " loaded, "
                   << (mTargetGroup ? mTargetGroup->Size() : 0) << " objects" << std::endl;
}

// Works in two passes: the first makes the objects and applies their settings, the second calls
// Init. An object's Init can therefore rely on the level's other objects in this list already
// existing, with their positions and names set, wherever they stand in the file.
void LevelLoader::InitObjectInstances(tinyxml2::XMLElement* first)
{
    GameObjectManager* manager = System::Instance()->mObjectManager;
    NOX_ASSERT(mTargetGroup);
    if (!manager || !mTargetGroup)
        return;
    GameObjectGroup& target = *mTargetGroup;

    for (tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
    {
        if (StopLoading("InitObjectInstances"))
            break;
        const std::string name = element->Name();
        if (name == "Object")
        {
            GameObject* object = manager->MakeInstance(FirstAttributeValue(element));
            target.Add(GameObjectHandle(object->GetID(), object));
            ApplyObjectSettings(*object, element->FirstChildElement());
        }
        else if (name == "Random")
        {
            InitRandomInstances(FirstAttributeValue(element), element->FirstChildElement());
        }
        else
        {
            NOX_LOG(2) << "LevelLoader::InitObjectInstances | Unrecognized tag in xml: " << name << std::endl;
        }
    }

    target.Purge();
    // Copied first: an object's Init may make or destroy objects.
    std::vector<GameObjectHandle> handles;
    handles.reserve(target.Size());
    for (const auto& entry : target.mHandles)
        handles.push_back(entry.second);
    for (const GameObjectHandle& handle : handles)
    {
        if (StopLoading("InitObjectInstances"))
            break;
        // The Init of an earlier object may have destroyed this one since the handles were copied.
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        // Objects without a Position or rotation element have not had their previous pose set by
        // ApplyObjectSettings. Making it equal to the current pose means the object starts with no
        // apparent movement.
        object->mPrevPosition = object->mPosition;
        object->mPrevOrientation = object->mOrientation;
        object->mWorldMatrixValid = 0;
        object->mInvWorldMatrixValid = 0;
        object->Init();
    }
}

// Applies the elements in file order, so of a Rotation and an EulerRotation the later one stands.
// The order also affects the log: ObjectLabel can use a name from the level only when Name
// precedes the element being reported. Elements with other names are passed over without a
// message.
void LevelLoader::ApplyObjectSettings(GameObject& object, tinyxml2::XMLElement* first)
{
    for (tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
    {
        const std::string name = element->Name();
        const char* text = ElementText(element);
        if (name == "Position")
        {
            object.mPosition = ReadVec3Text(text);
            object.mPrevPosition = object.mPosition;
            object.mWorldMatrixValid = 0;
            object.mInvWorldMatrixValid = 0;
        }
        else if (name == "Scale")
        {
            object.SetScale(ReadVec3Text(text));
        }
        else if (name == "Rotation")
        {
            // The quaternion constructor of glm takes w first, so this is the identity, no
            // rotation.
            glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
            std::istringstream in(text);
            ReadQuat(in, rotation);
            // A rotation that is not a unit quaternion would turn the object's collision
            // shapes into NaN.
            if (!NormalizeRotation(rotation))
                NOX_LOG(1) << "LevelLoader::ApplyObjectSettings | Rotation \"" << text << "\" of " << ObjectLabel(object)
                           << " is not a unit quaternion; using " << XMLText(rotation) << std::endl;
            object.mOrientation = rotation;
            object.mPrevOrientation = rotation;
            object.mWorldMatrixValid = 0;
            object.mInvWorldMatrixValid = 0;
        }
        else if (name == "EulerRotation")
        {
            // These angles are in radians, unlike MinEuler and MaxEuler of random instances: a
            // quarter turn is written as 1.5708, not 90.
            object.mOrientation = QuatFromEuler(ReadVec3Text(text));
            if (!NormalizeRotation(object.mOrientation))
                NOX_LOG(1) << "LevelLoader::ApplyObjectSettings | EulerRotation \"" << text << "\" of "
                           << ObjectLabel(object) << " is not a rotation; using " << XMLText(object.mOrientation)
                           << std::endl;
            object.mPrevOrientation = object.mOrientation;
            object.mWorldMatrixValid = 0;
            object.mInvWorldMatrixValid = 0;
        }
        else if (name == "Name")
        {
            object.SetName(text);
        }
        else if (name == "Component")
        {
            ApplyComponentOverride(object, element);
        }
    }
}

// Changes one component of an instance after it was made from its archetype. The type is named by
// the element's first attribute, and the child elements go to the component's own Load.
void LevelLoader::ApplyComponentOverride(GameObject& object, tinyxml2::XMLElement* element)
{
    StringToEnum* names = System::Instance()->mStringToEnum;
    if (!names)
        return;
    const std::string typeName = FirstAttributeValue(element);
    s32 type = 0;
    if (!names->FindValue(typeName, type))
    {
        NOX_LOG(2) << "LevelLoader::ApplyComponentOverride | " << ObjectLabel(object)
                   << " overrides the unknown component type \"" << typeName << "\"; the override is skipped"
                   << std::endl;
        return;
    }
    Component* component = object.FindComponentByType(static_cast<u32>(type));
    if (!component)
    {
        // A level may give an object a component its archetype does not have: it is added,
        // but the level designer is told, since it is more often a typo in the type or the
        // wrong archetype.
        NOX_LOG(2) << "LevelLoader::ApplyComponentOverride | " << ObjectLabel(object) << " overrides component "
                   << typeName << ", which its archetype lacks; the component is added" << std::endl;
        component = object.AddComponent(static_cast<u32>(type));
    }
    // An override without children still adds a component that was lacking, but loads nothing into
    // it.
    if (component && element->FirstChildElement())
        component->Load(element->FirstChildElement());
}

// Makes a number of instances of one archetype, placed and turned at random within the given
// limits. They are only added to the group here; the second pass of InitObjectInstances calls
// their Init. Limits left out stay zero, and without a Number nothing is made.
void LevelLoader::InitRandomInstances(const std::string& archetype, tinyxml2::XMLElement* first)
{
    int count = 0;
    glm::vec3 minPos(0.0f);
    glm::vec3 maxPos(0.0f);
    glm::vec3 minEuler(0.0f);
    glm::vec3 maxEuler(0.0f);
    for (tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
    {
        const std::string name = element->Name();
        const char* text = ElementText(element);
        if (name == "Number")
            ParseXMLText(text, count);
        else if (name == "MinPos")
            minPos = ReadVec3Text(text);
        else if (name == "MaxPos")
            maxPos = ReadVec3Text(text);
        else if (name == "MinEuler")
            minEuler = ReadVec3Text(text);
        else if (name == "MaxEuler")
            maxEuler = ReadVec3Text(text);
        else
            NOX_LOG(2) << "LevelLoader::InitRandomInstances | Unrecognized tag in xml: " << name << std::endl;
    }

    // Only the upper end needs a check: with a zero or negative count the loop below does not run.
    if (count > kMaxRandomInstances)
    {
        NOX_LOG(2) << "LevelLoader::InitRandomInstances | Number " << count << " of " << archetype
                   << " is above the limit; only " << kMaxRandomInstances << " are made" << std::endl;
        count = kMaxRandomInstances;
    }

    GameObjectManager* manager = System::Instance()->mObjectManager;
    NOX_ASSERT(mTargetGroup);
    if (!manager || !mTargetGroup)
        return;
    bool rotationFixed = false;
    for (int i = 0; i < count; ++i)
    {
        if (StopLoading("InitRandomInstances"))
            break;
        GameObject* object = manager->MakeInstance(archetype);
        // One draw per coordinate, in this order, so a level places its objects the same way
        // in every run.
        glm::vec3 position;
        position.z = Between(minPos.z, maxPos.z);
        position.y = Between(minPos.y, maxPos.y);
        position.x = Between(minPos.x, maxPos.x);
        // The angles are drawn even when their limits are equal, so each instance uses six draws
        // from Between. Changing the limits therefore does not shift the draws of later instances.
        glm::vec3 degrees;
        degrees.z = Between(minEuler.z, maxEuler.z);
        degrees.y = Between(minEuler.y, maxEuler.y);
        degrees.x = Between(minEuler.x, maxEuler.x);

        object->mPosition = position;
        object->mPrevPosition = position;
        object->mWorldMatrixValid = 0;
        object->mInvWorldMatrixValid = 0;
        // The limits are in degrees and QuatFromEuler wants radians: 90 becomes about 1.5708.
        object->mOrientation = QuatFromEuler(degrees * kRadiansPerDegree);
        // NormalizeRotation must stay on the left of the test. It adjusts the orientation as it
        // runs, and with the flag first the instances after the first warning would skip it. The
        // flag keeps the log to one line per Random element.
        if (!NormalizeRotation(object->mOrientation) && !rotationFixed)
        {
            NOX_LOG(1) << "LevelLoader::InitRandomInstances | The angles of " << archetype
                       << " give no rotation; such instances are not turned" << std::endl;
            rotationFixed = true;
        }
        mTargetGroup->Add(GameObjectHandle(object->GetID(), object));
    }
}

// Does nothing, so with this version a dependency whose name is not in the table is skipped
// without a message.
void LevelLoader::ParseOtherDependency(tinyxml2::XMLElement*)
{
}

// Does nothing, so with this version Init elements other than "Objects" have no effect.
void LevelLoader::ParseOtherInitElement(tinyxml2::XMLElement*)
{
}
} // namespace nox
