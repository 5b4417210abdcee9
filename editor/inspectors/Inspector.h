// The editor's component inspectors and the value bindings behind their bar variables.
//
// An inspector (InspectorBase) shows one component type in the ObjectInformation bar. The
// editor owns one inspector per inspectable type in LevelEditor::mInspectors, made by its
// constructor and kept until it is destroyed; every build of the ObjectInformation bar
// calls AddToBar for each component of the shown object whose type has an inspector.
//
// A binding (BaseData) ties one bar variable to a getter and a setter of one component
// class. The bar edits the binding's value in place; LevelEditor::Update then calls every
// binding's Update once per step (in creation order, while the bar exists and the shown
// object resolves). Update applies a changed value to the component of every selected
// object that has one, after one whole-level undo snapshot, and then reloads the value
// from the shown object, so the bar always shows the live value and whatever a setter
// made of an edit. The first Update after a binding is made only loads it. Bindings are
// owned by LevelEditor::mDataBindings and live exactly as long as one build of the bar.
//
// Writing an inspector:
//
//     void FractureInspector::AddComponent(plat::TwBar* bar, nox::Component*)
//     {
//         AddDataVar(bar, "Fracture Limit", plat::TW_TYPE_FLOAT, mGroupDefine, mEditor, false,
//                    new Data<float, FractureComponent>(
//                        [](FractureComponent& c) { return c.mFractureLimit; },
//                        [](FractureComponent& c, const float& v) { c.mFractureLimit = v; }));
//     }
//
// Getters take the component and return the value; setters take the component and the
// value. Member functions serve as well as lambdas (&C::GetForce, &C::SetForce). A binding
// made without a setter only displays its value and is added read-only.
#pragma once

#include "core/Assert.h"
#include "core/NOXMath.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "objects/GameObjectHandle.h"

#include "platform/TweakBars.h"
#include "platform/Types.h"

#include <algorithm>
#include <glm/vec3.hpp>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace nox
{
class AttachmentComponent;
class CollisionDetComponent;
class Component;
class GraphicsComponent;
class PhysicsComponent;
} // namespace nox

class EditorUndoStack;
class LevelEditor;

// The base of the component inspectors; one object per inspected component type.
class InspectorBase
{
public:
    InspectorBase(int componentType, const std::string& groupName, LevelEditor* editor);
    virtual ~InspectorBase() = default;
    InspectorBase(const InspectorBase&) = delete;
    InspectorBase& operator=(const InspectorBase&) = delete;

    // A separator, the inspector's own variables (AddComponent), then the group collapsed
    // unless Expanded. `bar` is the ObjectInformation bar; `component` the shown object's
    // component of this inspector's type.
    void AddToBar(plat::TwBar* bar, nox::Component* component);
    // Adds the variables, buttons and sub-groups of the component and makes their bindings.
    virtual void AddComponent(plat::TwBar* bar, nox::Component* component) = 0;

    // The group name and the define prefix "group='<name>' " built from it.
    void SetGroupName(const std::string& name);
    // One child element of an "Inspector" element of "Editor.cfg": "Expanded" (0 or 1) or
    // "GroupName"; any other tag is logged and ignored.
    void ParseXmlElement(const std::string& tag, const std::string& text, const tinyxml2::XMLElement* element);

    int GetComponentType() const { return mComponentType; }

    // The group starts opened when added; false collapses it every time.
    bool Expanded;
    std::string GroupName;

protected:
    int mComponentType;
    // "group='" + GroupName + "' ": the prefix of the inspector's define strings.
    std::string mGroupDefine;
    LevelEditor* mEditor;
};

// The abstract binding; see the top of this file.
class BaseData
{
public:
    virtual ~BaseData() = default;
    // One step: apply an edit to the selection (shown object first), then reload.
    // `selected` must resolve; `selection` is a copy of the editor's active selection.
    virtual void Update(const nox::GameObjectHandle& selected, nox::GameObjectGroup selection,
                        EditorUndoStack& undo) = 0;
    // The memory the bar variable is bound to.
    virtual void* ValueAddress() = 0;
    // False for a display-only binding.
    virtual bool HasSetter() const = 0;
};

// The component of class C on an object, or null; never adds one. The graphics, physics,
// collision and attachment components come from the object's cached pointers.
template <class C> C* FindBoundComponent(nox::GameObject& object)
{
    if constexpr (std::is_same_v<C, nox::GraphicsComponent>)
        return object.mGraphicsComponent;
    else if constexpr (std::is_same_v<C, nox::PhysicsComponent>)
        return object.mPhysicsComponent;
    else if constexpr (std::is_same_v<C, nox::CollisionDetComponent>)
        return object.mCollisionDetComponent;
    else if constexpr (std::is_same_v<C, nox::AttachmentComponent>)
        return object.mAttachmentComponent;
    else
        return object.FindComponent<C>();
}

namespace inspector_detail
{
// The undo snapshot of an edit made on the bar (EditorUndoStack::PushBarEdit): one per press
// on the bars, so a value dragged is undone whole.
void PushEditSnapshot(EditorUndoStack& undo);

template <class T> bool Differs(const T& a, const T& b)
{
    return !(a == b);
}
inline bool Differs(const nox::Color& a, const nox::Color& b)
{
    u32 x = 0;
    u32 y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x != y;
}
} // namespace inspector_detail

// One value of type T of component class C. Data<T, C> for bool, int, unsigned int,
// unsigned short, float and enumerations held as int; DataColor, DataVec3 and DataString
// for the colour, direction and text variants. Floats compare exactly.
template <class T, class C> class Data : public BaseData
{
public:
    using Getter = std::function<T(C&)>;
    using Setter = std::function<void(C&, const T&)>;

    explicit Data(Getter getter, Setter setter = Setter())
        : mInitialised(false), mValue(), mLastValue(), mGetter(std::move(getter)), mSetter(std::move(setter))
    {
    }

    void Update(const nox::GameObjectHandle& selected, nox::GameObjectGroup selection, EditorUndoStack& undo) override
    {
        nox::GameObject& shown = *selected.operator->();
        C* comp = FindBoundComponent<C>(shown);
        NOX_ASSERT(comp);
        if (!comp)
            return;
        if (mSetter && mInitialised && inspector_detail::Differs(mValue, mLastValue))
        {
            inspector_detail::PushEditSnapshot(undo);
            mSetter(*comp, mValue);
            selection.Purge();
            const nox::GameObjectGroup others(selection);
            for (const auto& entry : others.mHandles)
            {
                const nox::GameObjectHandle& handle = entry.second;
                if (!handle.IsValid() || handle.GetID() == shown.GetID())
                    continue;
                if (C* other = FindBoundComponent<C>(*handle.operator->()))
                    mSetter(*other, mValue);
            }
        }
        mInitialised = true;
        mValue = mGetter(*comp);
        mLastValue = mValue;
    }

    void* ValueAddress() override { return &mValue; }
    bool HasSetter() const override { return static_cast<bool>(mSetter); }

    bool mInitialised;
    T mValue;
    T mLastValue;
    Getter mGetter;
    Setter mSetter;
};

template <class C> using DataColor = Data<nox::Color, C>;
template <class C> using DataVec3 = Data<glm::vec3, C>;
template <class C> using DataString = Data<std::string, C>;

// One value per element of a container that C holds (the graphs of a geometry component).
// Edits reach only the shown object's elements and take no undo snapshot. The arrays are
// sized when the binding is made; Update never walks past them, nor past the container.
template <class T, class C, class Element> class DataContainer : public BaseData
{
public:
    using Container = std::vector<Element*>;
    using ContainerGetter = std::function<Container&(C&)>;
    using Getter = std::function<T(const Element&)>;
    using Setter = std::function<void(Element&, const T&)>;

    DataContainer(std::size_t count, ContainerGetter containerGetter, Getter getter, Setter setter = Setter())
        : mInitialised(false), mValues(count), mLastValues(count), mGetter(std::move(getter)),
          mSetter(std::move(setter)), mContainerGetter(std::move(containerGetter))
    {
    }

    void Update(const nox::GameObjectHandle& selected, nox::GameObjectGroup, EditorUndoStack&) override
    {
        C* comp = FindBoundComponent<C>(*selected.operator->());
        NOX_ASSERT(comp);
        if (!comp)
            return;
        if (mSetter && mInitialised)
        {
            Container& elements = mContainerGetter(*comp);
            const std::size_t count = std::min(elements.size(), mValues.size());
            for (std::size_t i = 0; i < count; ++i)
                if (elements[i] && inspector_detail::Differs(mValues[i].value, mLastValues[i].value))
                    mSetter(*elements[i], mValues[i].value);
        }
        mInitialised = true;
        Container& elements = mContainerGetter(*comp);
        const std::size_t count = std::min(elements.size(), mValues.size());
        for (std::size_t i = 0; i < count; ++i)
            if (elements[i])
                mValues[i].value = mLastValues[i].value = mGetter(*elements[i]);
    }

    // The whole first entry; the bar variables use ElementAddress.
    void* ValueAddress() override { return mValues.empty() ? nullptr : &mValues[0].value; }
    void* ElementAddress(std::size_t i) { return i < mValues.size() ? &mValues[i].value : nullptr; }
    bool HasSetter() const override { return static_cast<bool>(mSetter); }
    std::size_t Count() const { return mValues.size(); }

    // A wrapper, so that the bar can be handed the address of a single bool.
    struct Slot
    {
        T value{};
    };

    bool mInitialised;
    std::vector<Slot> mValues;
    std::vector<Slot> mLastValues;
    Getter mGetter;
    Setter mSetter;
    ContainerGetter mContainerGetter;
};

// A binding that reads and writes one field of C; display only without `editable`.
template <class T, class C> Data<T, C>* FieldBinding(T C::*field, bool editable = true)
{
    typename Data<T, C>::Setter setter;
    if (editable)
        setter = [field](C& c, const T& value) { c.*field = value; };
    return new Data<T, C>([field](C& c) { return c.*field; }, std::move(setter));
}

// Appends `binding` to the editor's mDataBindings, then adds the variable bound to its
// value: read-only when the binding has no setter, or when `readOnlyInStop` is set and the
// editor is in Stop mode (decided as the bar is built). Takes ownership of `binding`.
int AddDataVar(plat::TwBar* bar, const std::string& name, plat::TwType type, const std::string& definition,
               LevelEditor* editor, bool readOnlyInStop, BaseData* binding);

// A text binding over a getter and a setter of C; nothing without a bar.
template <class C>
int AddStringVar(plat::TwBar* bar, const std::string& name, typename DataString<C>::Setter setter,
                 typename DataString<C>::Getter getter, const std::string& definition, LevelEditor* editor,
                 bool readOnlyInStop)
{
    if (!bar)
        return 0;
    return AddDataVar(bar, name, plat::TW_TYPE_STDSTRING, definition, editor, readOnlyInStop,
                      new DataString<C>(std::move(getter), std::move(setter)));
}

// Variables for one field of every element of a container of `component` (one
// DataContainer binding): element i is "<baseName><i>" in the group "<groupBase><i>",
// which is nested in `parentGroup` of the bar named `barName`. Nothing without a bar.
void AddContainerVarsImpl(plat::TwBar* bar, const std::string& baseName, plat::TwType type, BaseData* binding,
                          std::size_t count, const std::function<void*(std::size_t)>& address,
                          const std::string& definition, const std::string& barName, const std::string& groupBase,
                          const std::string& parentGroup, LevelEditor* editor, bool readOnlyInStop);

template <class T, class C, class Element>
void AddContainerVars(plat::TwBar* bar, const std::string& baseName, plat::TwType type,
                      typename DataContainer<T, C, Element>::Setter setter,
                      typename DataContainer<T, C, Element>::Getter getter,
                      typename DataContainer<T, C, Element>::ContainerGetter containerGetter, C& component,
                      const std::string& definition, const std::string& barName, const std::string& groupBase,
                      const std::string& parentGroup, LevelEditor* editor, bool readOnlyInStop)
{
    if (!bar)
        return;
    const std::size_t count = containerGetter(component).size();
    auto* binding = new DataContainer<T, C, Element>(count, containerGetter, std::move(getter), std::move(setter));
    AddContainerVarsImpl(
        bar, baseName, type, binding, count, [binding](std::size_t i) { return binding->ElementAddress(i); },
        definition, barName, groupBase, parentGroup, editor, readOnlyInStop);
}

// The get callbacks of the Collision inspector's primitive variables (client data: the
// editor). They read the shown object's collision primitive and write nothing when there is
// none. GetPrimitiveCB also shows the shape group of the primitive's type; a type without
// one (the capsule) is reported once per editor, not at every draw.
void GetPrimitiveCB(void* value, void* clientData);
void GetSelectedPrimitiveOffset(void* value, void* clientData, int index);
// Indexed by axis (x, y, z).
extern const plat::TwGetVarCallback kGetPrimitiveOffsetCB[3];
// Indexed by the primitive's first, second and third shape value (plane normal x, y, z;
// sphere radius first; box half-size x, y, z; hexagon side first, height third).
extern const plat::TwGetVarCallback kGetPrimitiveValueCB[3];
// The ObjectInformation group that holds a primitive type's shape values ("Plane",
// "Sphere", "Box", "Hexagon"); null for a type without one.
const char* PrimitiveShapeGroup(int type);
// An empty text, for the entries that add a name.
void GetEmptyStringCB(void* value, void* clientData);

// An enumeration of the given values and labels, in this order.
plat::TwType DefineInspectorEnum(const char* name, std::initializer_list<plat::TwEnumVal> entries);

// The sorted names of the files of an asset folder (a NOX_PATH_TYPE) matching `pattern`.
std::vector<std::string> AssetFolderFiles(int pathType, const char* pattern);
// The position of `name` in `list`, for the get callback of an enumeration over the list; a
// name the list lacks (a resource from another folder) is appended and the enumeration
// `enumeration` defined again, so that it still shows.
int ResourceChoice(std::vector<std::string>& list, const std::string& name, const char* enumeration);

// Makes the editor's 24 inspectors with their default group names, keyed by type id.
void CreateInspectors(LevelEditor* editor);
