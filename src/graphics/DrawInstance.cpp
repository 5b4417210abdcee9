/*
 * Reduces the values that identify a draw batch to a 32-bit bucket key, compares them in full, and
 * orders instances for sorted drawing. BatchKey turns pointers and colour into words and folds
 * them pairwise with HashPair.
 */
#include "graphics/DrawInstance.h"

#include <cstring>
#include <functional>

namespace nox
{
namespace
{
u32 PointerWord(const void* pointer)
{
    return static_cast<u32>(reinterpret_cast<std::uintptr_t>(pointer));
}

u32 ColorWord(const Color& color)
{
    u32 word = 0;
    // Copying the bytes avoids reading a Color through a u32 pointer, which the aliasing rules
    // forbid.
    std::memcpy(&word, &color, sizeof(word));
    return word;
}
} // namespace

bool DrawBatch::Matches(const Mesh* mesh, const Shader* shader, const Material* material, int blendingMode,
                        const Color& rimColor) const
{
    return mMesh == mesh && mShader == shader && mMaterial == material && mBlendingMode == blendingMode &&
           mRimColor == rimColor;
}

u32 HashPair(u32 a, u32 b)
{
    u64 k = (static_cast<u64>(a) << 32) + b;
    k = ~k + (k << 18);
    k = k ^ (k >> 31);
    k = k * 21;
    k = k ^ (k >> 11);
    k = k + (k << 6);
    k = k ^ (k >> 22);
    return static_cast<u32>(k);
}

u32 BatchKey(const Mesh* mesh, const Shader* shader, const Material* material, int blendingMode,
             const Color& rimColor)
{
    const u32 first = HashPair(PointerWord(shader), static_cast<u32>(blendingMode));
    const u32 second = HashPair(PointerWord(material), ColorWord(rimColor));
    return HashPair(HashPair(first, second), PointerWord(mesh));
}

bool DrawsBefore(const DrawInstance* a, const DrawInstance* b)
{
    if (a->mDepth != b->mDepth)
        return a->mDepth > b->mDepth;
    // std::less orders unrelated pointers reliably, where a plain < need not; equal depths thus
    // keep one batch's instances together.
    return std::less<const DrawBatch*>()(a->mBatch, b->mBatch);
}
} // namespace nox
