// Light gathering and the shadow map of the renderer.
#include "core/Assert.h"
#include "core/FrameRateController.h"
#include "core/System.h"
#include "graphics/AnimationComponent.h"
#include "graphics/Camera.h"
#include "graphics/FrameBuffer.h"
#include "graphics/GLInternal.h"
#include "graphics/GraphicsManager.h"
#include "graphics/LightComponent.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "objects/GameObject.h"
#include "objects/GameObjectCollection.h"
#include "graphics/TileSource.h"

#include <glm/gtc/quaternion.hpp>

#include <utility>

namespace nox
{
namespace
{
// The rigid inverse of a view matrix.
glm::mat4 InverseView(const glm::mat4& view)
{
    // The shortcut holds for a view made of rotation and translation alone: the transposed 3x3
    // block is then the inverse rotation, and the last column becomes the eye's position. A view
    // with an unturned eye and translation (0, 0, -5) gives (0, 0, 5). A scaled view would come
    // out wrong.
    glm::mat4 inverse(glm::transpose(glm::mat3(view)));
    inverse[3] = glm::vec4(-(glm::mat3(inverse) * glm::vec3(view[3])), 1.0f);
    return inverse;
}
} // namespace

// Rebuilds mLightData from the group's active lights. Slot 0 is kept for the shadow light; the
// others take slots from 1 upwards in the order of the handle map, and those that find no slot
// below MAX_LIGHTS are left out.
void GraphicsManager::GatherLights(const glm::mat4& view, GameObjectGroup& lights)
{
    mLightData.Reset();
    int next = 1;
    for (auto& entry : lights.mHandles)
    {
        GameObjectHandle& handle = entry.second;
        if (!handle.IsValid())
            continue;
        GameObject* object = handle.operator->();
        const LightComponent* light =
            dynamic_cast<const LightComponent*>(object->FindComponentByType(NOX_CT_LIGHT));
        if (!light || !light->GetActive())
            continue;
        if (light->GetLightType() == NOX_LIGHTTYPE_SHADOW)
        {
            // A later shadow light replaces an earlier one.
            mLightData.SetLight(0, handle, *light, view);
            if (mCamera && mShadowCamera)
            {
                const glm::vec3 cameraForward = mCamera->GetForward();
                const glm::vec3 lightDirection = object->mOrientation * glm::vec3(0.0f, 0.0f, 1.0f);
                // The point the shadow is centred on lies the shadow offset ahead of the viewing
                // camera, and the shadow camera stands half its far distance back from it against
                // the light. With an offset of 10 and a far distance of 40, that point is at depth
                // 20, the middle of the range.
                mShadowCameraPosition = mCamera->mPosition + cameraForward * light->GetShadowLightOffset() -
                                        lightDirection * (light->GetShadowLightFar() * 0.5f);
                mShadowCamera->mNear = light->GetShadowLightNear();
                mShadowCamera->mFar = light->GetShadowLightFar();
                // The object's own y axis is at right angles to the z axis used as light
                // direction, so up and view direction cannot coincide, whichever way the light is
                // turned.
                mShadowCamera->mUp = object->mOrientation * glm::vec3(0.0f, 1.0f, 0.0f);
                mShadowCamera->mPosition = mShadowCameraPosition;
                mShadowCamera->mTarget = mShadowCameraPosition + lightDirection;
                mShadowCamera->UpdateOrbit();
                mShadowCamera->mPerspective = false;
                mShadowCamera->SetOrthographicScale(light->GetShadowLightZoom());
                // Read last, after the planes, the pose and the orthographic scale have been
                // written; read earlier, it would carry the camera's previous state.
                mLightData.mShadowLightMatrix = mShadowCamera->mOrthographicMatrix * mShadowCamera->GetViewMatrix();
            }
            mLightData.mShadowBias = light->GetShadowLightBias();
        }
        else if (next < LightData::MAX_LIGHTS)
        {
            mLightData.SetLight(next, handle, *light, view);
            ++next;
        }
    }
    mLightData.mShadowMap = mShadowFrameBuffer ? mShadowFrameBuffer->GetColorTexture() : 0;
    // The count takes in slot 0 even when no shadow light was found: two point lights leave next
    // at 3. mMaxLights can lower it further.
    mNumLights = std::min(mMaxLights, next);
}

// Draws with whatever program is current, so UseShader must have run before. The mesh stays bound
// to the program, which lets repeated calls with one mesh skip the switch.
void GraphicsManager::DrawMesh(Mesh* mesh, const glm::mat4& matrix)
{
    if (!mesh || !mCurrentShader)
        return;
    if (mCurrentShader->GetCurrentMesh() != mesh)
    {
        mCurrentShader->SetMesh(mesh);
        ++Stats().mMeshSwitches;
    }
    if (!GLReady())
        return;
    // glm stores columns, so the indices are turned round to send the matrix's upper three rows. A
    // translation of (5, 6, 7) arrives as the fourth component of the three coordinates.
    for (int row = 0; row < 3; ++row)
        glMultiTexCoord4f(GL_TEXTURE1 + row, matrix[0][row], matrix[1][row], matrix[2][row], matrix[3][row]);
    // These inputs are OpenGL state that outlasts a draw. Without neutral parameters and white
    // here, the mesh would take those of the last instance drawn.
    glMultiTexCoord4f(GL_TEXTURE4, 0.0f, 0.0f, 0.0f, 0.0f);
    glMultiTexCoord4f(GL_TEXTURE5, 1.0f, 1.0f, 1.0f, 1.0f);
    mesh->Draw();
}

// The argument is only tested for null: DrawMesh uses the current program, so the caller must
// already have made this one current. All tile meshes share one matrix.
void GraphicsManager::DrawTiles(Shader* shader)
{
    if (!shader || !mTileSource)
        return;
    const glm::mat4 matrix = mTileSource->TileMatrix();
    for (Mesh* mesh : mTileSource->TileMeshes())
        DrawMesh(mesh, matrix);
}

void GraphicsManager::DepthPass()
{
    Shader* depth = GetShader("Depth.xml");
    if (!depth)
        return;
    UseShader(depth);
    const float shadowNear = mShadowCamera ? mShadowCamera->mNear : 0.0f;
    const float shadowFar = mShadowCamera ? mShadowCamera->mFar : 0.0f;
    depth->SetFloat(NOX_SU_NEAR, shadowNear);
    depth->SetFloat(NOX_SU_FAR, shadowFar);
    // Asked for at the first instance with a palette, so a scene without any never requests this
    // program.
    Shader* skinned = nullptr;
    for (DrawBatch* batch : mBatchList)
    {
        if (batch->mInstances.empty())
            continue;
        if (depth->GetCurrentMesh() != batch->mMesh)
        {
            depth->SetMesh(batch->mMesh);
            ++Stats().mMeshSwitches;
        }
        for (const DrawInstance* instance : batch->mInstances)
        {
            if (instance->mPalette)
            {
                if (!skinned)
                    skinned = GetShader("DepthSkeleton.xml");
                NOX_ASSERT(batch->mMesh->IsSkinned());
                // Without the skinned program the instance is left out and casts no shadow, rather
                // than being drawn unposed.
                if (!skinned)
                    continue;
                UseShader(skinned);
                skinned->SetFloat(NOX_SU_NEAR, shadowNear);
                skinned->SetFloat(NOX_SU_FAR, shadowFar);
                skinned->SetMesh(batch->mMesh);
                ++Stats().mMeshSwitches;
                SetInstanceInputs(*instance);
                UploadPalette(skinned, *instance);
                if (GLReady())
                    batch->mMesh->Draw();
                // The plain program gets its planes and mesh back, because later instances of this
                // batch may have no palette. Each skinned instance therefore counts as two mesh
                // switches.
                UseShader(depth);
                depth->SetFloat(NOX_SU_NEAR, shadowNear);
                depth->SetFloat(NOX_SU_FAR, shadowFar);
                depth->SetMesh(batch->mMesh);
                ++Stats().mMeshSwitches;
                continue;
            }
            SetInstanceInputs(*instance);
            if (GLReady())
                batch->mMesh->Draw();
        }
    }
    depth->UnbindMesh();
    depth->SetMaterial(nullptr);
}

void GraphicsManager::ShadowMapProcess(GameObjectGroup& drawables, GameObjectGroup& emitters, GameObjectGroup& lights)
{
    UpdateBounds(drawables, emitters);
    // Must come before the matrices and mCamera are swapped below: it places the shadow camera
    // from the viewing camera and hands the lights the viewer's matrix. It also runs when no
    // shadow map can be drawn, so mLightData is filled either way.
    GatherLights(mViewMatrix, lights);
    if (!mShadowCamera || !mShadowFrameBuffer)
        return;
    const bool gl = GLReady();
    if (gl)
        glEnable(GL_POLYGON_OFFSET_FILL);

    const glm::mat4 savedProj = mProjMatrix;
    const glm::mat4 savedView = mViewMatrix;
    const glm::mat4 savedInvView = mInvViewMatrix;
    const glm::mat4 savedViewProj = mViewProjMatrix;
    Camera* savedCamera = mCamera;
    // From here until the restore, culling and drawing see the scene from the light through the
    // same members the main view uses.
    mViewMatrix = mShadowCamera->GetViewMatrix();
    mInvViewMatrix = InverseView(mViewMatrix);
    mProjMatrix = mShadowCamera->mPerspective ? mShadowCamera->mPerspectiveMatrix : mShadowCamera->mOrthographicMatrix;
    mViewProjMatrix = mProjMatrix * mViewMatrix;
    mCamera = mShadowCamera;

    {
        ProfileScope timer("ShadowMapProcess");
        const bool drawBounds = mDrawBounds;
        mDrawBounds = false;
        PrepareObjects(drawables, emitters, 0);
        mDrawBounds = drawBounds;
    }
    Stats().mCulledObjects = 0;
    Stats().mNearAcceptedObjects = 0;

    // Without a context the preparation still runs (culling, batches, statistics), but no
    // program is loaded and nothing is drawn.
    if (gl)
    {
        mShadowFrameBuffer->Clear();
        mShadowFrameBuffer->Bind();
        glPolygonOffset(-20.0f, 20.0f);
        DepthPass();
        // Tiles are not part of the batches that DepthPass walks, so they are drawn into the
        // shadow map separately.
        if (Shader* depth = GetShader("Depth.xml"))
        {
            UseShader(depth);
            depth->SetFloat(NOX_SU_NEAR, mShadowCamera->mNear);
            depth->SetFloat(NOX_SU_FAR, mShadowCamera->mFar);
            DrawTiles(depth);
            depth->UnbindMesh();
        }
        UseShader(nullptr);
        glPolygonOffset(0.0f, 0.0f);
        FrameBuffer::Unbind();
    }

    mProjMatrix = savedProj;
    mViewMatrix = savedView;
    mInvViewMatrix = savedInvView;
    mViewProjMatrix = savedViewProj;
    mCamera = savedCamera;

    // The shadow view's batches and lists are dropped, or its instances would be mixed into the
    // next preparation. The lists point at instances, so they are cleared together with the count
    // of used ones.
    EmptyBatches();
    mTransparentList.clear();
    mDistortionList.clear();
    mOutlineList.clear();
    mUsedInstances = 0;
    if (gl)
        glDisable(GL_POLYGON_OFFSET_FILL);
}
} // namespace nox
