// The overlay passes of the renderer: debug shapes and lines, the statistics, the user
// interface, bitmap-font text and the loading screen.
#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/Logger.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Font.h"
#include "graphics/FontManager.h"
#include "graphics/GLInternal.h"
#include "graphics/GraphicsComponent.h"
#include "graphics/GraphicsManager.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "graphics/TextSource.h"
#include "graphics/Texture.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"

#include "platform/WindowSystem.h"

#include <iomanip>

namespace nox
{
namespace
{
// Maps the byte channels from 0..255 to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
glm::vec4 ColorVec(const Color& c)
{
    return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

// Red goes into the lowest byte and alpha into the highest, the order DrawText unpacks. Red 0x11,
// green 0x22, blue 0x33 and alpha 0xFF give 0xFF332211.
u32 PackColor(const Color& c)
{
    return static_cast<u32>(c.r) | (static_cast<u32>(c.g) << 8) | (static_cast<u32>(c.b) << 16) |
           (static_cast<u32>(c.a) << 24);
}

// Milliseconds of a profiler timer; 0 where the build has none.
float TimerMilliseconds(const char* name)
{
#if NOX_EDITOR
    const FrameRateController* frc = System::Instance()->mFrameRateController;
    if (!frc)
        return 0.0f;
    // Timers are keyed by the hash of their name and looked up with find, so asking for one that
    // has not run adds no entry. A stored 0.016 seconds is returned as 16.
    const auto it = frc->mTimerValues.find(HashString(name));
    return it == frc->mTimerValues.end() ? 0.0f : it->second * 1000.0f;
#else
    (void)name;
    return 0.0f;
#endif
}

void TimerLine(const char* label, const char* timer)
{
    // A stream width holds for the next item only, which is why setw is repeated before the label
    // and before the number.
    NOX_LOG(3) << std::setw(12) << label << std::setw(8) << std::setprecision(3) << TimerMilliseconds(timer) << "ms"
               << std::endl;
}

// The world matrix of `object` with its z negated, as the interface pass draws it.
glm::mat4 MirroredWorld(GameObject* object)
{
    // The matrix comes from the object's own GetWorldMatrix, so the object is changed for a moment
    // and then put back. Nothing else may read its position in between.
    const glm::vec3 position = object->mPosition;
    object->mPosition.z = -position.z;
    // Marks the stored matrix as out of date so that the negated z is used.
    object->mWorldMatrixValid = 0;
    const glm::mat4 world = object->GetWorldMatrix();
    object->mPosition = position;
    // Needed a second time: the stored matrix now holds the mirrored position, and later users of
    // the object would get it.
    object->mWorldMatrixValid = 0;
    return world;
}
} // namespace

// Brings OpenGL to a plain state for drawing that does not use the renderer's programs: no
// program, no buffers, no attribute arrays, and the window as target. EndToolOverlay is its
// counterpart.
void GraphicsManager::BeginToolOverlay()
{
    if (!GLReady())
        return;
    UseShader(nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Generic attribute 0 stands for the fixed-function vertex position.
    GLint attributes = 0;
    // The number of attributes differs between drivers, so it is queried. An array left enabled
    // would be read by the next draw although its buffer is no longer meant for it.
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint i = 0; i < attributes; ++i)
        glDisableVertexAttribArray(static_cast<GLuint>(i));
    // Enabling a texture target applies to the active unit only, so unit 0 is chosen before the
    // targets are disabled below.
    glActiveTexture(GL_TEXTURE0);
    const Window* window = System::Instance()->mWindow;
    if (window)
    {
        glViewport(0, 0, window->mClientWidth, window->mClientHeight);
        glScissor(0, 0, window->mClientWidth, window->mClientHeight);
    }
    // The seamless switch exists only from OpenGL 3.2 or with the extension; elsewhere the call
    // would raise an invalid-enum error.
    if (GLEW_VERSION_3_2 || GLEW_ARB_seamless_cube_map)
        glDisable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
}

// Turns the three texture switches back on and nothing more. Bindings, viewport and attribute
// arrays stay as the overlay left them, and the texture targets are enabled on the unit active at
// this moment.
void GraphicsManager::EndToolOverlay()
{
    if (!GLReady())
        return;
    if (GLEW_VERSION_3_2 || GLEW_ARB_seamless_cube_map)
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP);
}

// One unit is one pixel, with the origin in the window's centre and y pointing up: in a window 800
// wide, x = 400 lands on the right edge at 1. Depth follows -0.02 * z - 1, so z = 0 lands on the
// near limit -1 and z = -100 on the far limit 1.
glm::mat4 GraphicsManager::WindowProjection() const
{
    const Window* window = System::Instance()->mWindow;
    const float width = static_cast<float>(window ? window->mClientWidth : Window::kDefaultWidth);
    const float height = static_cast<float>(window ? window->mClientHeight : Window::kDefaultHeight);
    glm::mat4 projection(1.0f);
    projection[0][0] = 2.0f / width;
    projection[1][1] = 2.0f / height;
    projection[2][2] = -0.02f;
    projection[3][2] = -1.0f;
    return projection;
}

// Draws the debug manager's primitives with one program, then its lines with another. It reads
// both lists without emptying them, and ends with no program in use.
void GraphicsManager::DebugDraw()
{
    DebugManager* debug = DebugManager::Exists() ? DebugManager::Instance() : nullptr;
    if (!debug)
        return;
    const bool gl = GLReady();
    // Without a context the renderer's own programs are not loaded: nothing could draw.
    Shader* wire = gl ? GetShader("WireMesh.xml") : nullptr;
    if (wire && debug->mPrimitiveCount > 0)
    {
        if (gl)
        {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glPolygonOffset(-5.0f, 5.0f);
        }
        UseShader(wire);
        if (Material* white = GetMaterial("White.xml"))
            wire->SetMaterial(white);
        // These two mirror the OpenGL state set just before, lines and depth test on, so that the
        // loop changes it only where a primitive differs from the last. They must start in step
        // with it, or the first primitive would be drawn in the wrong mode.
        u8 filled = 0;
        u8 onTop = 0;
        // The counter is held to the size of the storage, so a count beyond it cannot index past
        // the end.
        const s32 count = std::min<s32>(debug->mPrimitiveCount, static_cast<s32>(debug->mPrimitives.size()));
        for (s32 i = 0; i < count; ++i)
        {
            DebugPrimitive& primitive = debug->mPrimitives[static_cast<size_t>(i)];
            if (!primitive.mMesh)
                continue;
            DrawInstance instance;
            // A primitive tied to a living object follows that object; otherwise the transform
            // stored with it is used.
            instance.mWorldMatrix =
                primitive.mObject.IsValid() ? primitive.mObject->GetWorldMatrix() : primitive.mTransform;
            instance.mColor = primitive.mColor;
            // Debug meshes are not counted as switches: the statistics are about the scene.
            if (wire->GetCurrentMesh() != primitive.mMesh)
                wire->SetMesh(primitive.mMesh);
            if (gl && primitive.mFilled != filled)
                glPolygonMode(GL_FRONT_AND_BACK, primitive.mFilled ? GL_FILL : GL_LINE);
            if (gl && primitive.mOnTop != onTop)
            {
                if (primitive.mOnTop)
                    glDisable(GL_DEPTH_TEST);
                else
                    glEnable(GL_DEPTH_TEST);
            }
            filled = primitive.mFilled;
            onTop = primitive.mOnTop;
            SetInstanceInputs(instance);
            if (gl)
                primitive.mMesh->Draw();
        }
        wire->UnbindMesh();
        if (gl)
        {
            // The last primitive may have left filling or the depth test in either state, so both
            // are set outright.
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glEnable(GL_DEPTH_TEST);
            glDisable(GL_POLYGON_OFFSET_LINE);
            glPolygonOffset(0.0f, 0.0f);
        }
    }

    if (!debug->mLines.empty())
    {
        for (const DebugLine& line : debug->mLines)
        {
            const glm::vec4 color = ColorVec(line.mColor);
            // Two vertices make one line for GL_LINES, and both carry its colour: three debug
            // lines give six vertices.
            mLineVertices.push_back(LineVertex{line.mFrom, color});
            mLineVertices.push_back(LineVertex{line.mTo, color});
        }
        Shader* lineShader = gl ? GetShader("Line.xml") : nullptr;
        if (lineShader)
        {
            const glm::mat4 projection = mProjMatrix;
            // The line ends are stored without a world matrix, so the combined view and projection
            // stands in for the projection while this program draws. It is put in place before
            // UseShader, and the real projection comes back after the draw.
            mProjMatrix = mViewProjMatrix;
            UseShader(nullptr);
            UseShader(lineShader);
            lineShader->SetLineVertices(mLineVertexBuffer, mLineVertices);
            if (gl)
                glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(mLineVertices.size()));
            lineShader->UnbindMesh();
            mProjMatrix = projection;
        }
        // Cleared even when no program was available; otherwise the next call would append its
        // lines to these.
        mLineVertices.clear();
    }
    if (gl)
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    UseShader(nullptr);
}

// Writes the frame's figures to the log, draws the debug text and then zeroes the counters, so
// each call reports what has gathered since the one before. Counters must be read before it runs.
void GraphicsManager::DrawStats()
{
    RenderStatistics& stats = Stats();
#if NOX_EDITOR
    if (stats.mShaderSwitches > 100 || stats.mMaterialSwitches > 100 || stats.mMeshSwitches > 100)
        NOX_LOG(1) << "Extreme performance values detected, show tovi:\n Shader Switches: " << stats.mShaderSwitches
                   << "\nMaterial Switches: " << stats.mMaterialSwitches << "\nMesh Switches: " << stats.mMeshSwitches
                   << std::endl;
#endif
    const FrameRateController* frc = System::Instance()->mFrameRateController;
    const float frameTime = frc ? frc->mFrameTime : 0.0f;
    // A frame time of zero gives 0 rather than a division by zero. The fraction is cut off: 0.03
    // seconds shows as 33.
    NOX_LOG(3) << std::setw(12) << "FPS:" << std::setw(8) << (frameTime > 0.0f ? static_cast<int>(1.0f / frameTime) : 0)
               << std::endl;
    TimerLine("Frame:", "GameLogicUpdate");
    TimerLine("Updates:", "GameObjectsUpdate");
    TimerLine("PostUpds:", "GameObjectsPostUpdate");
    TimerLine("Rewind:", "RewindSaving");
    TimerLine("Physics:", "Physics");
    TimerLine("Draw:", "Draw");
    TimerLine("Process:", "Process");
    TimerLine("PostPro:", "PostPro");
    TimerLine("History:", "History");
#if NOX_EDITOR
    NOX_LOG(3) << "DrawBatches:" << mBatchList.size() << std::endl;
    NOX_LOG(3) << "mDrawInstances:" << mDrawInstances.size() << std::endl;
    NOX_LOG(3) << "objs culled: " << stats.mCulledObjects << std::endl;
    NOX_LOG(3) << "part culled: " << stats.mCulledEmitters << std::endl;
    TimerLine("StartFrame:", "StartFrame");
    TimerLine("EndFrame:", "EndFrame");
    TimerLine("PrepareObjects:", "PrepareObjects");
    TimerLine("DrawObjects:", "DrawObjects");
#endif
    // The position counts from the window's centre, since the text goes through WindowProjection.
    if (DebugManager::Exists())
        DrawText(360.0f, 355.0f, 0.0f, DebugManager::Instance()->mText, "DefaultFont.fnt", WindowProjection(), 16.0f,
                 0xFFFFFFFFu);
    stats.mShaderSwitches = 0;
    stats.mMaterialSwitches = 0;
    stats.mMeshSwitches = 0;
    stats.mCulledObjects = 0;
    stats.mCulledEmitters = 0;
}

// Gathers visible interface objects and texts into mTransparentList, draws them in one sorted run
// with a window projection, and puts the scene's matrices back. The list and the instance count
// must be free on entry, as they are after Process.
void GraphicsManager::DrawUI(GameObjectGroup& uiObjects, GameObjectGroup& texts)
{
    const bool gl = GLReady();
    // The scene's depth is discarded so that no part of it can hide the interface.
    if (gl)
        glClear(GL_DEPTH_BUFFER_BIT);
    const glm::mat4 savedView = mViewMatrix;
    const glm::mat4 savedInvView = mInvViewMatrix;
    const glm::mat4 savedProj = mProjMatrix;
    const glm::mat4 savedViewProj = mViewProjMatrix;
    // Interface objects are placed directly in window units, so the view is the identity and the
    // combined matrix equals the projection.
    mViewMatrix = glm::mat4(1.0f);
    mProjMatrix = WindowProjection();
    mViewProjMatrix = mProjMatrix;

    for (auto& entry : uiObjects.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        // The pick's collection may hold objects that have no look at all (a bare collider):
        // like those without a mesh, program or material, they are simply not drawn.
        GraphicsComponent* graphComp = object->mGraphicsComponent;
        if (!graphComp || !graphComp->GetVisible() || graphComp->mColor.a == 0)
            continue;
        if (!graphComp->GetShader() || !graphComp->GetMesh() || !graphComp->GetMaterial())
            continue;
        // Objects that share mesh, program, material, blend mode and rim colour share a batch.
        // Opaque ones go into the sorted list too, so the sort alone decides what lies on top.
        DrawBatch* batch = FindOrCreateBatch(graphComp->GetMesh(), graphComp->GetShader(), graphComp->GetMaterial(),
                                             graphComp->GetBlendingMode(), graphComp->GetRimColor());
        const AnimationComponent* palette =
            dynamic_cast<const AnimationComponent*>(object->FindComponentByType(NOX_CT_ANIMATION));
        // The matrix has its z negated, but the sort value is the object's own z, which
        // MirroredWorld has already put back.
        mTransparentList.push_back(AddSortedInstance(batch, MirroredWorld(object), graphComp->mColor,
                                                     object->mPosition.z, palette, graphComp->GetDissolveFactor(),
                                                     graphComp->GetShatterAmount()));
    }
    for (auto& entry : texts.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        const TextSource* text = dynamic_cast<const TextSource*>(object->FindComponentByType(NOX_CT_TEXT));
        NOX_ASSERT(text);
        if (!text || !text->IsTextVisible() || text->GetTextColor().a == 0 || text->GetText().empty())
            continue;
        // The entry has no batch; its text pointer is what DrawUIInstances tells it by. The text's
        // colour and size are read there, so the colour given here is a default one.
        mTransparentList.push_back(
            AddTextInstance(nullptr, MirroredWorld(object), Color(), object->mPosition.z, nullptr, 1.0f, 0.0f, text));
    }

    // Interface parts leave no depth behind, so one drawn early cannot block one drawn later over
    // it.
    if (gl)
        glDepthMask(GL_FALSE);
    DrawUIInstances();
    mTransparentList.clear();
    mUsedInstances = 0;
    UseShader(nullptr);
    SetBlendMode(NOX_BM_NORMAL);
    if (gl)
        glDepthMask(GL_TRUE);
    mViewMatrix = savedView;
    mInvViewMatrix = savedInvView;
    mProjMatrix = savedProj;
    mViewProjMatrix = savedViewProj;
}

// Panels and texts lie in one list and are drawn in one order, so a text can come between two
// panels.
void GraphicsManager::DrawUIInstances()
{
    std::sort(mTransparentList.begin(), mTransparentList.end(), DrawsBefore);
    const DrawBatch* current = nullptr;
    RenderStatistics& stats = Stats();
    for (const DrawInstance* instance : mTransparentList)
    {
        if (instance->mText)
        {
            const TextSource& text = *instance->mText;
            // The pen at the mirrored depth the panels are drawn at: the interface projection
            // keeps z from -100 to 0, so a text at its object's own (positive) z would be
            // clipped away whole.
            const glm::vec3 pen(instance->mWorldMatrix[3]);
            DrawText(pen.x, pen.y, pen.z, text.GetText(), text.GetFontName(), mProjMatrix, text.GetTextSize(),
                     PackColor(text.GetTextColor()));
            // DrawText has changed the program and left none in use. Forgetting the batch makes
            // the next panel bind its state again, even if it belongs to the same batch as the
            // panel before the text.
            current = nullptr;
            continue;
        }
        DrawSortedInstance(*instance, current, stats);
    }
}

// Appends one vertex and one index pointing to it. DrawText calls it four times a glyph and adds
// the two remaining indices itself. When either array is full the vertex is dropped.
void GraphicsManager::PushTextVertex(const glm::vec3& position, const glm::vec2& texCoord)
{
    NOX_ASSERT(mTextVertexCount < kTextVertexCapacity && mTextIndexCount < kTextIndexCapacity);
    if (mTextVertexCount >= kTextVertexCapacity || mTextIndexCount >= kTextIndexCapacity)
        return;
    TextVertex& vertex = mTextVertices[mTextVertexCount];
    vertex.position[0] = position.x;
    vertex.position[1] = position.y;
    vertex.position[2] = position.z;
    vertex.texCoord[0] = texCoord.x;
    vertex.texCoord[1] = texCoord.y;
    // The index is stored before the vertex count rises, so it names the vertex just written.
    mTextIndices[mTextIndexCount++] = mTextVertexCount;
    ++mTextVertexCount;
}

// Draws the gathered glyphs and empties the arrays. DrawText calls it when they fill up and once
// at the end; with nothing gathered it returns without counting a draw.
void GraphicsManager::FlushText()
{
    if (mTextIndexCount == 0)
        return;
    if (GLReady() && mStreamVertexBuffer && mStreamIndexBuffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mStreamVertexBuffer);
        // Only the used part is copied, from the start of the buffer each time. The call cannot
        // enlarge a buffer, so both stream buffers must have been created large enough for the
        // arrays.
        glBufferSubData(GL_ARRAY_BUFFER, 0, mTextVertexCount * static_cast<GLsizeiptr>(sizeof(TextVertex)),
                        mTextVertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mStreamIndexBuffer);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, mTextIndexCount * static_cast<GLsizeiptr>(sizeof(u16)),
                        mTextIndices);
        // With an index buffer bound, the null pointer means offset 0 in that buffer. The indices
        // are 16 bits wide, matching mTextIndices.
        glDrawElements(GL_TRIANGLES, mTextIndexCount, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ++mTextDrawCount;
    // Emptied even when nothing could be drawn, so the text of one call does not run into the
    // next.
    mTextVertexCount = 0;
    mTextIndexCount = 0;
}

// Lays the text out glyph by glyph from (x, y), gathering quads that FlushText draws. It sets its
// own program and projection, and leaves with the depth test on and no program in use, so callers
// must bind theirs again.
void GraphicsManager::DrawText(float x, float y, float z, const std::string& text, const std::string& fontName,
                               const glm::mat4& projection, float size, u32 color)
{
    // Fonts and the text program are only loaded where the text can be drawn.
    if (!GLReady())
        return;
    FontManager* fonts = System::Instance()->mFontManager;
    Font* font = fonts ? fonts->LoadResource(fontName, true) : nullptr;
    // A refused font said so when it loaded; the default font stands in for it.
    if (font && font->IsRefused())
        font = fonts->LoadResource(Font::kDefaultFont, true);
    Shader* shader = GetShader("Text.xml");
    // Besides missing resources, a font size or texture size of zero is turned away here, because
    // all three are divided by below.
    if (!font || font->IsRefused() || !shader || font->mSize == 0 || font->mScaleW == 0 || font->mScaleH == 0)
        return;
    const bool gl = GLReady();
    UseShader(shader);
    if (font->GetTexture() && font->GetTexture()->IsInitialized())
        shader->BindTexture(font->GetTexture()->GetGLTexture(), NOX_SHADER_MAPTYPE_COLOR);
    if (gl)
    {
        shader->BindTextVertices(mStreamVertexBuffer);
        // The colour is unpacked from the lowest byte up as red, green, blue and alpha, the
        // reverse of PackColor. It is set once and holds for the whole text.
        glMultiTexCoord4f(GL_TEXTURE5, (color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                          ((color >> 16) & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        glDisable(GL_DEPTH_TEST);
    }
    shader->SetMatrix(NOX_SM_PROJ, projection);

    // Scales the font's own units to the requested size: a font made at 32 and drawn at 16 gives
    // 0.5.
    const float g = size / font->mSize;
    const float scaleW = font->mScaleW;
    const float scaleH = font->mScaleH;
    float penX = x;
    float penY = y;
    for (const char byte : text)
    {
        // A plain char may be signed; without this step a byte of 128 or more could become a
        // negative glyph number.
        const unsigned char c = static_cast<unsigned char>(byte);
        // Both the newline and '#' start a new line: the pen moves down by the scaled line height
        // and back to the starting x. Neither is drawn.
        if (c == '\n' || c == '#')
        {
            penY -= font->mLineHeight * g;
            penX = x;
            continue;
        }
        const Glyph& glyph = font->GetGlyph(c);
        // Glyph offsets run downwards while y points up, hence the subtractions. With g = 0.5, the
        // pen at (10, 20), offsets (2, 4) and a glyph of 8 by 12, the quad runs from left 11 and
        // top 18 to right 15 and bottom 12.
        const float left = penX + glyph.xoffset * g;
        const float top = penY - glyph.yoffset * g;
        const float right = left + glyph.width * g;
        const float bottom = top - glyph.height * g;
        const float u0 = glyph.x / scaleW;
        const float u1 = (glyph.x + glyph.width) / scaleW;
        // The glyph's y counts from the top of the font image and v from the bottom. In an image
        // 256 high, a glyph at y = 64 with height 32 gets v0 = 0.75 and v1 = 0.625.
        const float v0 = (scaleH - glyph.y) / scaleH;
        const float v1 = (scaleH - glyph.y - glyph.height) / scaleH;
        // Taken before the four vertices are added. After a flush it is 0 again, so indices refer
        // to the current load only.
        const u16 first = mTextVertexCount;
        PushTextVertex(glm::vec3(left, top, z), glm::vec2(u0, v0));
        PushTextVertex(glm::vec3(left, bottom, z), glm::vec2(u0, v1));
        PushTextVertex(glm::vec3(right, top, z), glm::vec2(u1, v0));
        PushTextVertex(glm::vec3(right, bottom, z), glm::vec2(u1, v1));
        // Triangles 0-1-2 and 3-2-1 of the glyph's quad.
        mTextIndices[mTextIndexCount++] = static_cast<u16>(first + 2);
        mTextIndices[mTextIndexCount++] = static_cast<u16>(first + 1);
        // Tested after a whole glyph, so a quad is never split between two draws. The limit must
        // leave room for one more glyph, six indices and four vertices, before the arrays are
        // full.
        if (mTextIndexCount > kTextFlushIndexCount)
            FlushText();
        penX += glyph.xadvance * g;
    }
    // Draws what is left since the last flush; a short text is drawn here alone.
    FlushText();
    if (gl)
        glEnable(GL_DEPTH_TEST);
    shader->SetMaterial(nullptr);
    UseShader(nullptr);
}

// Draws one complete picture, a white window with a row of dots, and shows it itself, so it can be
// called outside the normal frame.
void GraphicsManager::DrawLoadingScreen()
{
    // A window another client destroyed is drawn into no more.
    if (plat::IsWindowLost())
        return;
    const bool gl = GLReady();
    if (gl)
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The row grows by one dot a call up to five, then starts again at one; only the run's
    // very first loading screen has none.
    const std::string dots(mLoadingDots, '.');
    // The string above is already built, so the reset affects the next call: after a row of five,
    // the count goes to 0 and then to 1.
    if (mLoadingDots == kMaxLoadingDots)
        mLoadingDots = 0;
    ++mLoadingDots;
    const Window* window = System::Instance()->mWindow;
    const float height = static_cast<float>(window ? window->mClientHeight : Window::kDefaultHeight);
    // The row starts slightly left of the centre and a quarter of the height below it: -150 in a
    // window 600 high. The packed colour is an opaque grey.
    DrawText(-20.0f, -height / 4.0f, 0.0f, dots, "AgencyFont.fnt", WindowProjection(), 48.0f, 0xFFAAAAAAu);
    if (HasContext())
        plat::SwapWindowBuffers();
    CheckGLError();
}
} // namespace nox
