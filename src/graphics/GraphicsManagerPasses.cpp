// The main scene pass of the renderer: the G-buffer, the base image, the lights, fog,
// ambient occlusion, skyboxes, outlines, transparent objects and distortion.
#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/HashString.h"
#include "core/System.h"
#include "core/Window.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Camera.h"
#include "graphics/CameraManager.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/GLInternal.h"
#include "graphics/GraphicsManager.h"
#include "graphics/LightComponent.h"
#include "graphics/MaterialManager.h"
#include "graphics/Mesh.h"
#include "graphics/MeshManager.h"
#include "graphics/Shader.h"
#include "graphics/ShaderManager.h"
#include "graphics/Texture.h"
#include "graphics/TextureManager.h"
#include "graphics/TileSource.h"
#include "objects/DebugManager.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace nox
{
namespace
{
// The unit-diameter sphere that point and spot lights are drawn in, scaled to their reach.
const char* const kLightVolumeMesh = "Sphere.NOXModel";

// Brings byte channels to 0..1, so an alpha of 255 becomes 1.0.
glm::vec4 ColorVec(const Color& c)
{
    return glm::vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

// Valid for a view without scale: the transposed rotation undoes the turn, and the translation is
// turned back and negated to give the eye's position.
glm::mat4 RigidInverseOf(const glm::mat4& view)
{
    glm::mat4 inverse(glm::transpose(glm::mat3(view)));
    inverse[3] = glm::vec4(-(glm::mat3(inverse) * glm::vec3(view[3])), 1.0f);
    return inverse;
}

// Without a window the default size is reported, so callers always get values to work with.
void WindowSize(int& width, int& height)
{
    const Window* window = System::Instance()->mWindow;
    width = window ? window->mClientWidth : Window::kDefaultWidth;
    height = window ? window->mClientHeight : Window::kDefaultHeight;
}

// The texture of that name from the texture manager (loaded as kept on first use).
Texture* RendererTexture(const char* name)
{
    TextureManager* textures = System::Instance()->mTextureManager;
    return textures ? textures->LoadResource(name, true) : nullptr;
}

// A texture that is absent or not initialised leaves the slot as it was, instead of binding
// something unusable.
void BindNamedTexture(Shader* shader, const char* name, int slot)
{
    Texture* texture = RendererTexture(name);
    NOX_ASSERT(texture && texture->IsInitialized());
    if (texture && texture->IsInitialized())
        shader->BindTexture(texture->GetGLTexture(), slot);
}
} // namespace

// Looks the program up by name through its manager at each call, so passes need not hold pointers.
// The result is null without a manager, and the passes test for that.
Shader* GraphicsManager::GetShader(const char* name) const
{
    ShaderManager* shaders = System::Instance()->mShaderManager;
    return shaders ? shaders->LoadResource(name, true) : nullptr;
}

Material* GraphicsManager::GetMaterial(const char* name) const
{
    MaterialManager* materials = System::Instance()->mMaterialManager;
    return materials ? materials->LoadResource(name, true) : nullptr;
}

Mesh* GraphicsManager::GetMesh(const char* name) const
{
    MeshManager* meshes = System::Instance()->mMeshManager;
    return meshes ? meshes->LoadResource(name, true) : nullptr;
}

// Hands one instance to the current program through texture coordinates instead of uniforms: 1 to
// 3 take the matrix rows, 4 the two parameters, 5 the colour. These values stay set until
// overwritten, so every draw has to supply its own.
void GraphicsManager::SetInstanceInputs(const DrawInstance& instance)
{
    if (!GLReady())
        return;
    const glm::mat4& m = instance.mWorldMatrix;
    // The bottom row of a world matrix is always (0, 0, 0, 1) and is not sent. The indices are
    // swapped because glm addresses a column first.
    for (int row = 0; row < 3; ++row)
        glMultiTexCoord4f(GL_TEXTURE1 + row, m[0][row], m[1][row], m[2][row], m[3][row]);
    glMultiTexCoord4f(GL_TEXTURE4, instance.mParamX, instance.mParamY, 0.0f, 0.0f);
    const glm::vec4 color = ColorVec(instance.mColor);
    glMultiTexCoord4f(GL_TEXTURE5, color.r, color.g, color.b, color.a);
}

// Does nothing for an instance without a palette, so callers need not test. The program must
// already be in use, since glUniform calls write to the current one.
void GraphicsManager::UploadPalette(Shader* shader, const DrawInstance& instance)
{
    if (!instance.mPalette || !shader || !GLReady())
        return;
    const int location = shader->GetMatrixLocation(NOX_SM_BONE);
    const glm::mat4* palette = instance.mPalette->GetPalette();
    if (location == -1 || !palette)
        return;
    // Sends all bone matrices in one call from the address of the first. No transposing is asked
    // for, as glm's column order is the one OpenGL expects.
    glUniformMatrix4fv(location, static_cast<GLsizei>(instance.mPalette->GetBoneCount()), GL_FALSE, &palette[0][0][0]);
}

// Draws every batch once with the given program, changing to the skinned one for instances that
// have a palette. The batches are left filled, so several passes can walk the same ones. Passing
// false for bindMaterials leaves out materials and rim colours, which a depth pass does not need.
void GraphicsManager::DrawBatches(Shader* shader, Shader* skinnedShader, bool bindMaterials)
{
    if (!shader)
        return;
    UseShader(shader);
    RenderStatistics& stats = Stats();
    // Compares with what the program already holds, so equal neighbours cost nothing and the
    // statistics count real switches only. The rim colour belongs to the batch, not to the
    // material, so it is sent even if the material stays.
    const auto bindBatch = [&](Shader* program, const DrawBatch& batch)
    {
        if (bindMaterials && program->GetCurrentMaterial() != batch.mMaterial)
        {
            program->SetMaterial(batch.mMaterial);
            ++stats.mMaterialSwitches;
        }
        if (program->GetCurrentMesh() != batch.mMesh)
        {
            program->SetMesh(batch.mMesh);
            ++stats.mMeshSwitches;
        }
        if (bindMaterials)
            program->SetRimColor(batch.mRimColor);
    };
    for (DrawBatch* batch : mBatchList)
    {
        if (batch->mInstances.empty())
            continue;
        bindBatch(shader, *batch);
        for (const DrawInstance* instance : batch->mInstances)
        {
            // With no skinned program the instance falls through to the plain one and is drawn
            // unposed. DepthPass differs here and leaves such an instance out.
            if (instance->mPalette && skinnedShader)
            {
                NOX_ASSERT(batch->mMesh->IsSkinned());
                UseShader(skinnedShader);
                bindBatch(skinnedShader, *batch);
                SetInstanceInputs(*instance);
                UploadPalette(skinnedShader, *instance);
                if (GLReady())
                    batch->mMesh->Draw();
                // Later instances of the batch may be plain, so the plain program is made current
                // again and given the batch's state.
                UseShader(shader);
                bindBatch(shader, *batch);
                continue;
            }
            SetInstanceInputs(*instance);
            if (GLReady())
                batch->mMesh->Draw();
        }
    }
}

void GraphicsManager::GBufferPass()
{
    DrawBatches(GetShader("GBuffer.xml"), GetShader("GBufferSkeleton.xml"), true);
}

// Lays down depth from the same batches as GBufferPass, so it has to run before they are emptied.
void GraphicsManager::GBufferDepthOnlyPass()
{
    DrawBatches(GetShader("GBufferDepthOnly.xml"), GetShader("GBufferDepthOnlySkeleton.xml"), false);
}

// Decides between the two ways of lighting in Process: true asks for the full-screen quad, false
// for the stencilled sphere. volumeScale is written in both cases.
bool GraphicsManager::IsCameraInLight(const glm::vec3& lightPosition, const LightComponent& light,
                                      float& volumeScale) const
{
    // The mesh has a diameter of 1, so it is scaled by twice the reach: a light reaching 10 gets a
    // scale of 20 and a radius of 10.
    volumeScale = 2.0f * light.GetLightFar();
    CameraManager* cameras = System::Instance()->mCameraManager;
    const Camera* main = cameras ? cameras->GetMainCamera() : nullptr;
    const float nearPlane = main ? main->mNear : (mCamera ? mCamera->mNear : 0.0f);
    const glm::vec3 cameraPosition = mCamera ? mCamera->mPosition : glm::vec3(0.0f);
    float reach = 2.0f * nearPlane + light.GetLightFar();
    // The stencil test needs the volume's front faces in front of the near plane wherever the
    // lit scene shows. The drawn sphere is a polygon around the light's reach, so its corners
    // stand further out than the reach; and the near plane's corners lie further from the eye
    // than the near distance. A camera closer than both together is taken as inside: the
    // full-screen pass lights the same pixels, since the light falls to nothing at its reach.
    float volumeRadius = 0.5f;
    if (MeshManager* meshes = System::Instance()->mMeshManager)
    {
        // The centre's distance is added because the mesh may not sit exactly on its origin; the
        // sum bounds the farthest point from there. It can only raise the ideal radius of 0.5,
        // never lower it.
        if (const Mesh* sphere = meshes->FindResource(HashString(kLightVolumeMesh)))
            volumeRadius =
                std::max(volumeRadius, sphere->GetSphere().mRadius + glm::length(sphere->GetSphere().mCenter));
    }
    // The larger of two estimates counts. With a reach of 10, a near plane at 0.5, a mesh radius
    // of 0.52 and near corners 0.7 away, the first gives 11 and this one 0.52 * 20 + 0.7 = 11.1.
    reach = std::max(reach, volumeRadius * volumeScale + NearPlaneCornerDistance());
    const glm::vec3 offset = lightPosition - cameraPosition;
    // Comparing squares avoids a square root. A camera exactly at the limit counts as inside.
    return reach * reach >= glm::dot(offset, offset);
}

// Finds the farthest near-plane corner by sending the four corners of clip space back through the
// inverse projection, which works for perspective and orthographic cameras alike. The result is
// not below the near distance when that projection is usable.
float GraphicsManager::NearPlaneCornerDistance() const
{
    if (!mCamera)
        return 0.0f;
    const glm::mat4& projection = mCamera->mPerspective ? mCamera->mPerspectiveMatrix : mCamera->mOrthographicMatrix;
    const glm::mat4 inverse = glm::inverse(projection);
    float farthest = mCamera->mNear;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
        {
            // A z of -1 is the near plane in OpenGL's clip space.
            const glm::vec4 corner = inverse * glm::vec4(x, y, -1.0f, 1.0f);
            if (corner.w != 0.0f)
                farthest = std::max(farthest, glm::length(glm::vec3(corner) / corner.w));
        }
    // A projection that cannot be inverted may give an infinite length; the plain near distance is
    // used then.
    return std::isfinite(farthest) ? farthest : mCamera->mNear;
}

// Sets up a program for a single light, the one in slot 0 of `lights`, and gives it the G-buffer's
// colour, normal and depth images. Both the full-screen and the sphere path go through here.
void GraphicsManager::BindLightProgram(Shader* shader, const LightData& lights)
{
    UseShader(shader);
    shader->SetLights(lights, 1);
    if (mGBuffer)
    {
        shader->BindTexture(mGBuffer->GetTarget(1), NOX_SHADER_MAPTYPE_COLOR);
        shader->BindTexture(mGBuffer->GetTarget(3), NOX_SHADER_MAPTYPE_NORMAL);
        shader->BindTexture(mGBuffer->GetTarget(2), NOX_SHADER_MAPTYPE_DEPTH);
    }
}

// Draws one view in a fixed order: G-buffer, window depth, base image, lights, screen effects and
// sky, then outlines, transparent objects and distortion. Each stage relies on images or depth
// left by those before it. The matrices and mLightData must already be those of this view.
void GraphicsManager::Process(GameObjectGroup& drawables, GameObjectGroup& emitters, GameObjectGroup& lights,
                              bool fullScene)
{
    const bool gl = GLReady();
    if (gl)
        glEnable(GL_POLYGON_OFFSET_FILL);
    {
        ProfileScope timer("Process");
        // Sorts what is visible into the batches and the outline, transparent and distortion lists
        // that the stages below consume.
        PrepareObjects(drawables, emitters, 1);
    }
    if (!mGBuffer || !gl)
    {
        // Nothing to draw into, or nothing to draw with: the prepared frame is dropped
        // without loading the passes' programs.
        EmptyBatches();
        mTransparentList.clear();
        mDistortionList.clear();
        mOutlineList.clear();
        mUsedInstances = 0;
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    WindowSize(windowWidth, windowHeight);

    // The G-buffer: cleared, and over the window's image as its base when the scene is
    // drawn over what the states below drew (a menu page over a level): the page's own
    // objects are then all there is, and the passes that work on the whole picture (the
    // tiles, fog, ambient occlusion, sky) stay with the scene that drew it.
    mGBuffer->Clear();
    if (!fullScene && gl)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mGBuffer->GetFrameBufferObject());
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Colour alone is copied, so the depth stays cleared and the page's objects are not hidden
        // by the level beneath. Nearest filtering is used for this copy, linear for the one back.
        glBlitFramebuffer(0, 0, windowWidth, windowHeight, 0, 0, mGBuffer->GetWidth(), mGBuffer->GetHeight(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    mGBuffer->Bind();
    // The targets hold data such as normals and depth, which must be stored as written and not
    // blended with what is there.
    SetBlendMode(NOX_BM_REPLACE);
    GBufferPass();
    Shader* gbuffer = fullScene ? GetShader("GBuffer.xml") : nullptr;
    if (gbuffer)
    {
        UseShader(gbuffer);
        // The last batch may have left its rim colour in the program; tiles are drawn with the
        // default one.
        gbuffer->SetRimColor(Color());
        if (mTileSource)
        {
            Material* tileMaterial = mTileSource->TileMaterial();
            if (tileMaterial && gbuffer->GetCurrentMaterial() != tileMaterial)
            {
                gbuffer->SetMaterial(tileMaterial);
                ++Stats().mMaterialSwitches;
            }
            DrawTiles(gbuffer);
        }
    }
    UseShader(nullptr);
    GBuffer::Unbind();
    SetBlendMode(NOX_BM_NORMAL);

    // The window's depth from the batches, then the base image over the whole window.
    if (gl)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mGBuffer->GetFrameBufferObject());
    GBufferDepthOnlyPass();
    // The tiles' depth too: the stencilled light volumes, the skyboxes and the transparent
    // objects test against the window's depth, and a floor missing from it would be left
    // unlit by volume lights, drawn over by the sky and seen through.
    if (mTileSource && fullScene)
    {
        if (Shader* depthOnly = GetShader("GBufferDepthOnly.xml"))
        {
            UseShader(depthOnly);
            DrawTiles(depthOnly);
            depthOnly->UnbindMesh();
        }
    }
    UseShader(nullptr);
    if (gl)
    {
        // The first G-buffer image becomes the window's starting picture, to which the lights are
        // added. Linear filtering covers a G-buffer whose size differs from the window's.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mGBuffer->GetFrameBufferObject());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, mGBuffer->GetWidth(), mGBuffer->GetHeight(), 0, 0, windowWidth, windowHeight,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // One additive pass per light.
    SetBlendMode(NOX_BM_ADD);
    if (gl)
    {
        // Light volumes test against the scene's depth but must not change it, or one light's
        // sphere would block the next.
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
    }
    // The loop overwrites slot 0 for each light while the shadow matrix, bias and map stay as
    // gathered. Working on a copy leaves mLightData itself untouched.
    LightData lightCopy = mLightData;
    Mesh* sphere = nullptr;
    DebugManager* debug = DebugManager::Exists() ? DebugManager::Instance() : nullptr;
    for (auto& entry : lights.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        const LightComponent* light = dynamic_cast<const LightComponent*>(object->FindComponentByType(NOX_CT_LIGHT));
        if (!light || !light->GetActive())
            continue;
        lightCopy.SetLight(0, handle, *light, mViewMatrix);
        const char* volumeName = nullptr;
        const char* fullScreenName = nullptr;
        switch (light->GetLightType())
        {
        case NOX_LIGHTTYPE_POINT:
            volumeName = "PointLight.xml";
            fullScreenName = "PointLightFullScreen.xml";
            break;
        case NOX_LIGHTTYPE_DIRECTIONAL:
            volumeName = "DirectionalLight.xml";
            fullScreenName = "DirectionalLightFullScreen.xml";
            break;
        case NOX_LIGHTTYPE_SPOT:
            volumeName = "SpotLight.xml";
            fullScreenName = "SpotLightFullScreen.xml";
            break;
        case NOX_LIGHTTYPE_SHADOW:
            volumeName = "ShadowLight.xml";
            fullScreenName = "ShadowLightFullScreen.xml";
            break;
        // This continue belongs to the loop over lights, so a light of another type is skipped
        // altogether.
        default:
            continue;
        }
        float scale = 0.0f;
        // Directional and shadow lights have no bounded reach here and keep this value; only point
        // and spot lights are tested for a sphere.
        bool fullScreen = true;
        if (light->GetLightType() == NOX_LIGHTTYPE_POINT || light->GetLightType() == NOX_LIGHTTYPE_SPOT)
        {
            // Loaded first: the inside test measures the drawn sphere.
            if (!sphere)
                sphere = GetMesh(kLightVolumeMesh);
            fullScreen = IsCameraInLight(object->mPosition, *light, scale);
        }
        if (mDrawLightVolumes && debug)
        {
            // A full-screen light has no sphere of its own, so the debug shape is sized by twice
            // the camera's far distance instead.
            const float shown = fullScreen ? 2.0f * (mCamera ? mCamera->mFar : 0.0f) : scale;
            debug->AddPrimitive(NOX_DEBUG_SPHERE, object->mPosition, glm::vec3(shown), 0.0f, 0.0f,
                                ColorFromRGBA(0xFFFFFFFFu), 0, 0);
        }
        if (gl)
        {
            // Prepares for counting: no colour is written, while depth and stencil tests run. The
            // full-screen path undoes this before it draws.
            glStencilMask(255);
            glEnable(GL_STENCIL_TEST);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glEnable(GL_DEPTH_TEST);
            glStencilFunc(GL_ALWAYS, 0, 255);
        }
        if (fullScreen)
        {
            Shader* program = GetShader(fullScreenName);
            if (!program)
                continue;
            BindLightProgram(program, lightCopy);
            if (gl)
            {
                // The quad lights the whole window, so colour is on again and neither depth nor
                // stencil may hold any of it back.
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glStencilFunc(GL_NOTEQUAL, 0, 255);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                glCullFace(GL_BACK);
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_STENCIL_TEST);
            }
            DrawFullScreenQuad();
            continue;
        }
        // The volume: front faces in front of the scene count up, back faces in front of
        // it count down; what is left is the scene inside the sphere.
        Shader* program = GetShader(volumeName);
        if (!sphere)
            sphere = GetMesh(kLightVolumeMesh);
        if (!program || !sphere)
            continue;
        if (gl)
        {
            // Counts left by an earlier light would light the wrong pixels, so the stencil starts
            // from zero for each sphere.
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            // Only the third action changes anything: the count rises where a face passes both
            // tests, that is where it lies in front of the scene.
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        }
        BindLightProgram(program, lightCopy);
        if (program->GetCurrentMesh() != sphere)
        {
            program->SetMesh(sphere);
            ++Stats().mMeshSwitches;
        }
        DrawInstance volume;
        // The scale is applied first and the translation after it, so the sphere grows around its
        // own centre and then moves to the light.
        volume.mWorldMatrix = glm::scale(glm::translate(glm::mat4(1.0f), object->mPosition), glm::vec3(scale));
        volume.mColor = ColorFromRGBA(0xFFFFFFFFu);
        SetInstanceInputs(volume);
        if (gl)
        {
            glCullFace(GL_BACK);
            // First of three draws. For a scene point inside the sphere the front face adds 1 and
            // the hidden back face takes nothing off, leaving 1. For a point behind the sphere
            // both faces pass, 1 - 1 = 0. For a point in front of it neither passes, and the count
            // stays 0.
            sphere->Draw();
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_NOTEQUAL, 0, 255);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            // Culling front faces leaves the back ones for the counting down. Only pixels already
            // marked are touched.
            glCullFace(GL_FRONT);
            sphere->Draw();
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glStencilFunc(GL_NOTEQUAL, 0, 255);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            glCullFace(GL_BACK);
            // The third draw puts the light's colour where the count is not 0. It uses front faces
            // again, since these lie in front of the scene at the marked pixels and pass the depth
            // test, which is still on.
            sphere->Draw();
            glDisable(GL_STENCIL_TEST);
            glDisable(GL_DEPTH_TEST);
        }
        program->UnbindMesh();
    }
    if (gl)
    {
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glStencilFunc(GL_ALWAYS, 0, 255);
        glDepthMask(GL_TRUE);
    }
    UseShader(nullptr);
    SetBlendMode(NOX_BM_NORMAL);
    // The G-buffer and depth passes are done with the batches. The outline, transparent and
    // distortion lists still point at instances whose batch is read below, so the batch objects
    // must outlive this call and mUsedInstances is reset only at the end.
    EmptyBatches();

    if (fullScene)
    {
        FogPass();
        if (mAOActive)
            SSAOPass();
        // The sky comes after fog and ambient occlusion, so neither is applied to it.
        SkyboxPass(mCamera);
    }

    SetBlendMode(NOX_BM_NORMAL);
    if (gl)
    {
        // With front faces culled, outlines are drawn from the back faces of their meshes. The
        // polygon offset is active because filling offsets were enabled at the top.
        glCullFace(GL_FRONT);
        glPolygonOffset(-1.0f, 1.0f);
    }
    OutlinePass();
    if (gl)
    {
        glPolygonOffset(0.0f, 0.0f);
        glCullFace(GL_BACK);
    }
    mOutlineList.clear();

    // Transparent objects are hidden by the scene but write no depth, so they do not cut away
    // others seen through them.
    if (gl)
        glDepthMask(GL_FALSE);
    DrawTransparent();
    mTransparentList.clear();

    if (mSceneCopy && gl && !mDistortionList.empty())
    {
        // The distortion programs read the picture they are drawn over, and the window cannot be
        // sampled as a texture, so it is copied first. Coming after DrawTransparent, the copy
        // includes transparent objects. Without distorted objects the copy is saved.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mSceneCopy->GetFrameBufferObject());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, windowWidth, windowHeight, 0, 0, mSceneCopy->GetWidth(), mSceneCopy->GetHeight(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        FrameBuffer::Unbind();
    }
    SetBlendMode(NOX_BM_NORMAL);
    if (gl)
    {
        glDepthMask(GL_FALSE);
        // Distorting meshes are drawn from both sides.
        glDisable(GL_CULL_FACE);
    }
    DistortionPass();
    if (gl)
        glEnable(GL_CULL_FACE);
    mDistortionList.clear();
    mUsedInstances = 0;

    if (gl)
        glDepthMask(GL_TRUE);
    UseShader(nullptr);
    SetBlendMode(NOX_BM_NORMAL);
    if (gl)
        glDisable(GL_POLYGON_OFFSET_FILL);
}

// Common start of fog and ambient occlusion; EndScreenPass draws the quad and closes it. It uses
// the shader and mGBuffer without a test, so its callers check both first.
void GraphicsManager::StartScreenPass(Shader* shader)
{
    if (GLReady())
    {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
    }
    SetBlendMode(NOX_BM_NORMAL);
    UseShader(shader);
    shader->BindTexture(mGBuffer->GetTarget(4), NOX_SHADER_MAPTYPE_SHADOW);
    BindNamedTexture(shader, "Random.png", NOX_SHADER_MAPTYPE_COLOR);
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    // The size given is the window's, which is the target here, and not that of the G-buffer.
    shader->SetFloat(NOX_SU_MAPWIDTH, static_cast<float>(width));
    shader->SetFloat(NOX_SU_MAPHEIGHT, static_cast<float>(height));
}

// Switches depth testing and writing on regardless of their state before StartScreenPass, so a
// pass that needs them off has to set that again.
void GraphicsManager::EndScreenPass()
{
    DrawFullScreenQuad();
    UseShader(nullptr);
    if (GLReady())
    {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }
}

// Adds only its own inputs, the G-buffer's depth, the fog range and colour, and the ambient light,
// to what StartScreenPass has bound.
void GraphicsManager::FogPass()
{
    Shader* fog = GetShader("Fog.xml");
    if (!fog || !mGBuffer)
        return;
    StartScreenPass(fog);
    fog->BindTexture(mGBuffer->GetTarget(2), NOX_SHADER_MAPTYPE_DEPTH);
    fog->SetFogAndAmbient(mFogColor, mFogNear, mFogFar, mGlobalAmbient);
    EndScreenPass();
}

// Works like the fog pass but reads the normals, with strength, distances and sample counts taken
// from the renderer's settings. Process calls it only while mAOActive is set.
void GraphicsManager::SSAOPass()
{
    Shader* ssao = GetShader("SSAO.xml");
    if (!ssao || !mGBuffer)
        return;
    StartScreenPass(ssao);
    ssao->BindTexture(mGBuffer->GetTarget(3), NOX_SHADER_MAPTYPE_NORMAL);
    ssao->SetFloat(NOX_SU_STRENGTH, mAOStrength);
    ssao->SetFloat(NOX_SU_SAMPLEDISTANCE, mAOSampleDistance);
    ssao->SetFloat(NOX_SU_SCALE, mAOScale);
    ssao->SetInt(NOX_SU_SAMPLES, mAOSamples);
    ssao->SetInt(NOX_SU_SAMPLES2, mAOSamples2);
    EndScreenPass();
}

// Draws the skyboxes around the camera with a far plane moved out for the purpose. It changes the
// camera itself as well as the renderer's matrices, so everything is restored at the end,
// including when no skybox exists.
void GraphicsManager::SkyboxPass(Camera* camera)
{
    UseShader(nullptr);
    if (!camera)
        return;
    const glm::mat4 savedView = mViewMatrix;
    const glm::mat4 savedInvView = mInvViewMatrix;
    const glm::mat4 savedProj = mProjMatrix;
    const glm::mat4 savedViewProj = mViewProjMatrix;
    const float savedFar = camera->mFar;
    const float savedScale = camera->mOrthographicScale;
    // A height of zero gives a square aspect instead of a division by zero.
    const float aspect = camera->mHeight > 0 ? static_cast<float>(camera->mWidth) / camera->mHeight : 1.0f;

    // The sky lies far beyond the scene: the far plane moves out while it is drawn.
    camera->mFar = savedFar * 1000.0f;
    // Both projections are rebuilt, because either may be the one in use and both have to take in
    // the new far plane.
    camera->SetPerspective(camera->mFov, aspect, camera->mNear, camera->mFar);
    camera->SetOrthographicScale(savedScale);
    mViewMatrix = camera->GetViewMatrix();
    mInvViewMatrix = RigidInverseOf(mViewMatrix);
    mProjMatrix = camera->mPerspective ? camera->mPerspectiveMatrix : camera->mOrthographicMatrix;
    mViewProjMatrix = mProjMatrix * mViewMatrix;

    Shader* shader = mSkyboxes.empty() ? nullptr : GetShader("TexturedNoLighting.xml");
    if (shader)
    {
        const bool gl = GLReady();
        if (gl)
        {
            // The sky is tested against the depth of the scene and appears only where nothing
            // nearer was drawn; it writes none, so several skyboxes can be laid over each other.
            glDepthMask(GL_FALSE);
            glEnable(GL_DEPTH_TEST);
        }
        UseShader(shader);
        for (const Skybox& skybox : mSkyboxes)
        {
            NOX_ASSERT(skybox.mMesh);
            NOX_ASSERT(skybox.mMaterial);
            if (!skybox.mMesh || !skybox.mMaterial)
                continue;
            if (shader->GetCurrentMesh() != skybox.mMesh)
            {
                shader->SetMesh(skybox.mMesh);
                ++Stats().mMeshSwitches;
            }
            if (shader->GetCurrentMaterial() != skybox.mMaterial)
            {
                shader->SetMaterial(skybox.mMaterial);
                ++Stats().mMaterialSwitches;
            }
            DrawInstance instance;
            // Scaled, then turned, then moved to the camera, so the sky stays centred on the
            // viewer and never comes closer. Its size grows by the same 1000 as the far plane: a
            // skybox scale of 2 becomes 2000.
            instance.mWorldMatrix = glm::translate(glm::mat4(1.0f), camera->mPosition) *
                                    glm::mat4_cast(skybox.mOrientation) *
                                    glm::scale(glm::mat4(1.0f), skybox.mScale * 1000.0f);
            instance.mColor = skybox.mColor;
            SetInstanceInputs(instance);
            // Each skybox brings its own blend mode, and they are drawn in list order, so later
            // ones lie over earlier ones.
            SetBlendMode(skybox.mBlendingMode);
            if (gl)
                skybox.mMesh->Draw();
        }
        shader->UnbindMesh();
        shader->SetMaterial(nullptr);
        SetBlendMode(NOX_BM_NORMAL);
        if (gl)
            glDepthMask(GL_TRUE);
        UseShader(nullptr);
    }

    camera->mFar = savedFar;
    // Resetting mFar alone would leave the projection matrices with the distant plane, so they are
    // rebuilt from the saved values.
    camera->SetPerspective(camera->mFov, aspect, camera->mNear, camera->mFar);
    camera->SetOrthographicScale(savedScale);
    mViewMatrix = savedView;
    mInvViewMatrix = savedInvView;
    mProjMatrix = savedProj;
    mViewProjMatrix = savedViewProj;
}

// Draws each outlined instance's mesh a second time with the outline program. Culling and polygon
// offset are set by Process around the call.
void GraphicsManager::OutlinePass()
{
    if (mOutlineList.empty())
        return;
    Shader* shader = GetShader("Outlining.xml");
    if (!shader)
        return;
    UseShader(shader);
    SetBlendMode(NOX_BM_NORMAL);
    if (mGBuffer)
        shader->BindTexture(mGBuffer->GetTarget(4), NOX_SHADER_MAPTYPE_SHADOW);
    int width = 0;
    int height = 0;
    WindowSize(width, height);
    if (GLReady())
    {
        const int widthLocation = shader->FindUniform("uDepthMapWidth");
        const int heightLocation = shader->FindUniform("uDepthMapHeight");
        // A location of -1 means the program has no such active uniform, and the value is then not
        // sent.
        if (widthLocation != -1)
            glUniform1f(widthLocation, static_cast<float>(width));
        if (heightLocation != -1)
            glUniform1f(heightLocation, static_cast<float>(height));
    }
    if (Material* white = GetMaterial("White.xml"))
        shader->SetMaterial(white);
    for (const DrawInstance* instance : mOutlineList)
    {
        if (!instance->mBatch || !instance->mBatch->mMesh)
            continue;
        Mesh* mesh = instance->mBatch->mMesh;
        if (shader->GetCurrentMesh() != mesh)
        {
            shader->SetMesh(mesh);
            ++Stats().mMeshSwitches;
        }
        SetInstanceInputs(*instance);
        // The same program serves skinned and plain meshes here; only the former get bone
        // matrices.
        if (mesh->IsSkinned())
            UploadPalette(shader, *instance);
        if (GLReady())
            mesh->Draw();
    }
    UseShader(nullptr);
}

// Draws one instance of a sorted list. `current` is the caller's memory of the batch bound last:
// it starts as null, is updated here, and must be reset to null by the caller if something else
// changes the program in between.
void GraphicsManager::DrawSortedInstance(const DrawInstance& instance, const DrawBatch*& current,
                                         RenderStatistics& stats)
{
    DrawBatch* batch = instance.mBatch;
    if (!batch || !batch->mShader || !batch->mMesh)
        return;
    if (batch != current)
    {
        // One batch's program, material, mesh, rim colour and blend mode serve its
        // instances that follow one another in the sorted order.
        current = batch;
        UseShader(batch->mShader);
        // Two batches can share a program and material or mesh, so a new batch does not always
        // mean a switch. Only real changes are made and counted.
        if (batch->mShader->GetCurrentMaterial() != batch->mMaterial)
        {
            batch->mShader->SetMaterial(batch->mMaterial);
            ++stats.mMaterialSwitches;
        }
        if (batch->mShader->GetCurrentMesh() != batch->mMesh)
        {
            batch->mShader->SetMesh(batch->mMesh);
            ++stats.mMeshSwitches;
        }
        batch->mShader->SetRimColor(batch->mRimColor);
        SetBlendMode(batch->mBlendingMode);
    }
    // Matrix, colour and bones differ between instances, so they are sent even when the batch
    // stays the same.
    SetInstanceInputs(instance);
    UploadPalette(batch->mShader, instance);
    if (GLReady())
        batch->mMesh->Draw();
}

// Blended objects depend on their order, so instances are sorted one by one and batches are
// followed only where neighbours happen to share one. The list is reordered in place, and clearing
// it is left to the caller.
void GraphicsManager::DrawSortedList(std::vector<DrawInstance*>& list)
{
    std::sort(list.begin(), list.end(), DrawsBefore);
    const DrawBatch* current = nullptr;
    RenderStatistics& stats = Stats();
    for (const DrawInstance* instance : list)
    {
        DrawSortedInstance(*instance, current, stats);
    }
}

void GraphicsManager::DrawTransparent()
{
    DrawSortedList(mTransparentList);
}

// Follows the pattern of DrawSortedInstance but binds its inputs by hand: a noise texture, the
// copied picture with its size, and the level clock. No material is set, since the colour slot
// belongs to the copied picture.
void GraphicsManager::DistortionPass()
{
    if (mDistortionList.empty())
        return;
    std::sort(mDistortionList.begin(), mDistortionList.end(), DrawsBefore);
    const DrawBatch* current = nullptr;
    FrameRateController* frc = System::Instance()->mFrameRateController;
    for (const DrawInstance* instance : mDistortionList)
    {
        DrawBatch* batch = instance->mBatch;
        if (!batch || !batch->mShader || !batch->mMesh)
            continue;
        Shader* shader = batch->mShader;
        if (batch != current)
        {
            current = batch;
            UseShader(shader);
            BindNamedTexture(shader, "Clouds_Color.png", NOX_SHADER_MAPTYPE_DISSOLVE);
            if (mSceneCopy)
            {
                shader->BindTexture(mSceneCopy->GetColorTexture(), NOX_SHADER_MAPTYPE_COLOR);
                // This is the size of the copy, which need not equal the window's.
                shader->SetFloat(NOX_SU_MAPWIDTH, static_cast<float>(mSceneCopy->GetWidth()));
                shader->SetFloat(NOX_SU_MAPHEIGHT, static_cast<float>(mSceneCopy->GetHeight()));
            }
            // The clock is sent when the batch changes, and all instances of one run share it.
            // Without a frame rate controller it stays at 0.
            shader->SetFloat(NOX_SU_TIME, frc ? frc->mLevelClock : 0.0f);
            if (shader->GetCurrentMesh() != batch->mMesh)
            {
                shader->SetMesh(batch->mMesh);
                ++Stats().mMeshSwitches;
            }
        }
        if (GLReady())
        {
            const glm::mat4& m = instance->mWorldMatrix;
            for (int row = 0; row < 3; ++row)
                glMultiTexCoord4f(GL_TEXTURE1 + row, m[0][row], m[1][row], m[2][row], m[3][row]);
            // The fourth coordinate carries the distortion strength here in place of the two
            // parameters SetInstanceInputs would send.
            glMultiTexCoord4f(GL_TEXTURE4, instance->mDistortionStrength, 0.0f, 0.0f, 0.0f);
            batch->mMesh->Draw();
        }
    }
    UseShader(nullptr);
}

// Sets each skybox's orientation from the level clock and the step rate instead of adding a turn
// to the current one here. Without a frame rate controller the clock is 0 and the rate 60.
void GraphicsManager::UpdateSkyboxes()
{
    FrameRateController* frc = System::Instance()->mFrameRateController;
    const float clock = frc ? frc->mLevelClock : 0.0f;
    const float steps = frc ? frc->mStepsPerSecond : 60.0f;
    for (Skybox& skybox : mSkyboxes)
        skybox.mOrientation = skybox.OrientationAt(clock, steps);
}
} // namespace nox
