// A hanging sheet of cloth (a flag, a banner, a curtain): a grid of Columns x Rows mass
// points joined by structural, shear and bend springs, pulled by gravity and wind, slowed by
// drag and integrated every step; the first column is fixed and the rest hangs from it. The
// sheet is drawn as a double-sided mesh rebuilt from the points after every step.
//
// The simulation runs in the object's local frame: point (c, r) starts at
// (c x Size / C, r x Size / R, 0) and is stored at index r + c x R. The cloth is not
// recorded by the rewind: after a rewind it simply goes on from the shape it has.
//
// Each cloth draws into a mesh of its own (a per-object mesh of its graphics component,
// named after the object), so two cloths never share one; the mesh is re-uploaded as a
// stream buffer every step. All arrays are made in Init and freed in OnDestroy: a step
// allocates nothing.
//
// Sizes: Columns and Rows below 1 become 1, and Rows (then Columns) shrink until the 2 x C
// x R vertices fit 16-bit indices (C x R at most 32767), and a Mass of 0 or less becomes 1;
// each repair logs a level-2 line naming the object. A spring whose rest length or current length is (nearly) 0 has no
// direction and gives no force.
//
// Settings: "Columns", "Rows" (integers), "Gravity", "Wind" (x y z), "Integrator" (a
// GAME_CLOTH_INTEGRATOR_TYPES name) and the floats "SpringConstantMultiplier",
// "TimeMultiplier", "Mass", "DragK1", "DragK2", "Size", "SpringStructKs", "SpringStructKd",
// "SpringBendKs", "SpringBendKd", "SpringShearKs", "SpringShearKd". Any other tag is logged
// at level 2. Nothing is written back (the element stays only for the archetype's own).
#pragma once

#include "game/GameEnums.h"
#include "graphics/MeshData.h"
#include "objects/Component.h"

#include "platform/Types.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

struct ClothParticle
{
    glm::vec3 mPosition = glm::vec3(0.0f);
    glm::vec3 mForce = glm::vec3(0.0f);
    glm::vec3 mVelocity = glm::vec3(0.0f);
    float mMass = 1.0f;
};

struct ClothSpring
{
    // Indices into the point array.
    u32 mFirst = 0;
    u32 mSecond = 0;
    float mKs = 0.0f;
    float mKd = 0.0f;
    float mRestLength = 0.0f;
    // Current length / rest length, for the debug drawing.
    float mStretch = 1.0f;
};

class ClothComponent : public nox::Component
{
public:
    static constexpr int kComponentType = GAME_CT_CLOTH;
    // C x R may not exceed this: the two sides' vertices must fit 16-bit indices.
    static constexpr int kMaxPoints = 32767;

    ClothComponent();
    ~ClothComponent() override;

    template <class Settings> void SettingFields(Settings& s);
    void ParseXMLElement(const std::string& name, const std::string& text,
                         const tinyxml2::XMLElement* element) override;
    // Every setting.
    void CopyFrom(const nox::Component* source) override;
    // Repairs the sizes, then builds the points, springs and mesh arrays.
    void Init() override;
    // Forces, springs, the springs' debug lines and one integration step.
    void Update() override;
    // The points' debug markers, then the mesh: vertices from the points, uploaded.
    void PostUpdate() override;
    // Frees the arrays.
    void OnDestroy() override;
    bool SaveXML(tinyxml2::XMLElement* element, tinyxml2::XMLDocument* document, nox::GameObject* master) override;

    // The point of column `col` and row `row`; an index outside the grid fails its
    // assertion and gives the first point (or a scratch point when there is none).
    ClothParticle& GetParticle(int col, int row);

    // Columns and Rows at least 1 and C x R within kMaxPoints (Rows shrink first); false,
    // after a level-2 line naming `owner`, when something had to change.
    static bool FitGrid(int& cols, int& rows, const std::string& owner);

    int mNumCols;
    int mNumRows;
    std::vector<ClothParticle> mParticles;
    glm::vec3 mGravity;
    glm::vec3 mWind;
    float mSpringConstantMultiplier;
    float mTimeMultiplier;
    int mIntegrator;
    int mVertexCount;
    int mTriangleCount;
    std::vector<nox::MeshVertex> mVertices;
    std::vector<u16> mIndices;
    float mMass;
    float mDragK1;
    float mDragK2;
    float mSize;
    float mSpringStructKs;
    float mSpringStructKd;
    float mSpringBendKs;
    float mSpringBendKd;
    float mSpringShearKs;
    float mSpringShearKd;
    std::vector<ClothSpring> mSprings;

private:
    void AddSpring(int c0, int r0, int c1, int r1, float ks, float kd);
    void BuildMesh();
    void Integrate(ClothParticle& point, float step) const;

    // The per-object mesh this cloth draws into.
    std::string mMeshName;
};
