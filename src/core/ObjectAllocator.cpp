/*
 * Serves equally sized blocks from larger pages by threading a singly linked free list through the
 * unused blocks themselves. The constructors fix the layout first, because page creation,
 * allocation and release all depend on the stride and sizes it yields. Allocate pops the head of
 * the list and adds a page when the list is empty; Free pushes the block back, so the block
 * released last is handed out next. With plain new configured, both bypass pages and list and just
 * keep the counters.
 */
#include "core/ObjectAllocator.h"

#include "core/Assert.h"

#include <algorithm>
#include <functional>

#include <cstdint>
#include <cstring>
#include <new>

namespace nox
{
namespace
{
constexpr u32 kLinkSize = sizeof(void*);

// Bytes to add to `offset` to reach the next multiple of `alignment`.
u32 PaddingTo(u32 offset, u32 alignment)
{
    // The outer remainder turns a full step into zero: offset 12 with alignment 16 gives 4, while
    // offset 32 gives 0 and not 16. The alignment must not be zero.
    return (alignment - offset % alignment) % alignment;
}

// Integers let CheckRelease measure distances from an arbitrary address, where subtracting
// unrelated pointers is undefined.
std::uintptr_t Address(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}
} // namespace

ObjectAllocator::ObjectAllocator(u32 objectSize, u32 objPerPage)
{
    NOX_ASSERT(objPerPage > 1);
    mConfig.mObjectsPerPage = objPerPage > 1 ? objPerPage : 2;
    mStats.mObjectSize = objectSize;
    ComputeLayout();
    AllocatePage();
}

ObjectAllocator::ObjectAllocator(u32 objectSize, const ObjectAllocatorConfig& config) : mConfig(config)
{
    // A page without objects would thread garbage onto the free list.
    NOX_ASSERT(config.mObjectsPerPage > 0);
    if (mConfig.mObjectsPerPage == 0)
        mConfig.mObjectsPerPage = 2;
    mStats.mObjectSize = objectSize;
    ComputeLayout();
    // In plain-new mode no page exists, so the free list stays empty.
    if (!mConfig.mUsePlainNew)
        AllocatePage();
}

ObjectAllocator::~ObjectAllocator()
{
    Link* page = mPageList;
    while (page)
    {
        // The link lies inside the page, so it is read before the page is deleted.
        Link* next = page->mNext;
        ::operator delete(page, std::align_val_t(kObjectAlignment));
        page = next;
    }
}

void ObjectAllocator::ComputeLayout()
{
    ObjectAllocatorConfig& c = mConfig;
    // A free object holds a Link in its first bytes, so smaller sizes are raised to pointer width;
    // later fills and guard positions use the raised size.
    const u32 size = std::max<u32>(mStats.mObjectSize, kLinkSize);
    mStats.mObjectSize = size;

    const u32 block = c.mHeaderBytes + 2 * c.mPadBytes + size;
    if (c.mAlignment != 0)
    {
        c.mLeftAlignSize = c.mAlignment - (kLinkSize + c.mPadBytes + c.mHeaderBytes) % c.mAlignment;
        c.mInterAlignSize = c.mAlignment - block % c.mAlignment;
    }
    // Widen both so that every object starts on a 16-byte boundary of a 16-byte aligned page.
    c.mLeftAlignSize += PaddingTo(kLinkSize + c.mLeftAlignSize + c.mHeaderBytes + c.mPadBytes, kObjectAlignment);
    // Making block plus gap a multiple of 16 carries the first object's alignment to the rest.
    // With 8-byte pointers, size 24, no pads or header and both gaps 4, the left gap grows to 8 (8
    // + 8 = 16) and the inter gap to 8, a stride of 32.
    c.mInterAlignSize += PaddingTo(block + c.mInterAlignSize, kObjectAlignment);

    mStride = block + c.mInterAlignSize;
    const u32 n = c.mObjectsPerPage;
    // No gap follows the last block: with those numbers and 4 objects, 8 + 8 + 4 * 24 + 3 * 8 =
    // 136 bytes.
    mStats.mPageSize = kLinkSize + c.mLeftAlignSize + n * block + (n - 1) * c.mInterAlignSize;
}

u8* ObjectAllocator::FirstObject(u8* page) const
{
    return page + kLinkSize + mConfig.mLeftAlignSize + mConfig.mHeaderBytes + mConfig.mPadBytes;
}

void ObjectAllocator::AllocatePage()
{
    const ObjectAllocatorConfig& c = mConfig;
    const u32 size = mStats.mObjectSize;
    const u32 n = c.mObjectsPerPage;

    u8* page = static_cast<u8*>(::operator new(mStats.mPageSize, std::align_val_t(kObjectAlignment)));
    reinterpret_cast<Link*>(page)->mNext = mPageList;
    mPageList = reinterpret_cast<Link*>(page);

    u8* first = FirstObject(page);
    // Keeps the list sorted by address, which the binary search in CheckRelease depends on.
    mPageObjects.insert(std::upper_bound(mPageObjects.begin(), mPageObjects.end(), first, std::less<const u8*>()),
                        first);
    // The fills come before the threading below; run afterwards, they would wipe the links stored
    // in the objects.
    if (c.mDebug)
    {
        std::memset(page + kLinkSize, kAlignPattern, c.mLeftAlignSize);
        for (u32 k = 0; k < n; ++k)
        {
            u8* object = first + k * mStride;
            std::memset(object - c.mPadBytes, kPadPattern, c.mPadBytes);
            std::memset(object, kUnallocatedPattern, size);
            std::memset(object + size, kPadPattern, c.mPadBytes);
            if (k + 1 < n)
                std::memset(object + size + c.mPadBytes, kAlignPattern, c.mInterAlignSize);
        }
    }
    // Cleared in every configuration, since fresh memory is uninitialised and Allocate merely sets
    // a bit in the header.
    for (u32 k = 0; k < n; ++k)
        std::memset(first + k * mStride - c.mPadBytes - c.mHeaderBytes, 0, c.mHeaderBytes);

    // Object 0 links to the old head and each later object to the one before it, so the
    // page is handed out from its last object towards its first.
    for (u32 k = 0; k < n; ++k)
    {
        Link* object = reinterpret_cast<Link*>(first + k * mStride);
        object->mNext = mFreeList;
        mFreeList = object;
    }

    mStats.mFreeObjects += n;
    mStats.mPagesInUse += 1;
}

void* ObjectAllocator::Allocate()
{
    if (mConfig.mUsePlainNew)
    {
        mStats.mObjectsInUse += 1;
        mStats.mFreeObjects -= 1;
        mStats.mMostObjects = std::max(mStats.mMostObjects, mStats.mObjectsInUse);
        mStats.mAllocations += 1;
        return ::operator new(mStats.mObjectSize);
    }

    if (!mFreeList)
    {
        // The limit is compared with pages already made: a maximum of 3 allows the third page and
        // refuses the fourth.
        if (mStats.mPagesInUse != 0 && mStats.mPagesInUse >= mConfig.mMaxPages)
            throw OAException(NOX_OA_NO_PAGES, "Max pages reached, unable to allocate more objects");
        AllocatePage();
    }

    u8* object = reinterpret_cast<u8*>(mFreeList);
    // The next link is taken before the debug fill below overwrites it.
    mFreeList = mFreeList->mNext;
    if (mConfig.mHeaderBytes != 0)
        object[-static_cast<std::ptrdiff_t>(mConfig.mPadBytes) - 1] |= 1;
    if (mConfig.mDebug)
        std::memset(object, kAllocatedPattern, mStats.mObjectSize);

    mStats.mObjectsInUse += 1;
    mStats.mFreeObjects -= 1;
    mStats.mMostObjects = std::max(mStats.mMostObjects, mStats.mObjectsInUse);
    mStats.mAllocations += 1;
    return object;
}

void ObjectAllocator::Free(void* address)
{
    // An unchecked null would go onto the free list and come back out of Allocate.
    if (!address && (mConfig.mUsePlainNew || !mConfig.mDebug))
    {
        NOX_ASSERT(address);
        return;
    }

    if (mConfig.mUsePlainNew)
    {
        mStats.mObjectsInUse -= 1;
        mStats.mFreeObjects += 1;
        mStats.mDeallocations += 1;
        ::operator delete(address);
        return;
    }

    u8* object = static_cast<u8*>(address);
    // A null release in this configuration arrives here and CheckRelease throws for it. The check
    // precedes the fill because the fill would destroy the link of a block that is already free,
    // and the free-list walk needs that link intact.
    if (mConfig.mDebug)
    {
        CheckRelease(object);
        std::memset(object, kFreedPattern, mStats.mObjectSize);
    }
    // The in-use byte sits directly left of the left guard, at object[-5] with 4 pad bytes.
    if (mConfig.mHeaderBytes != 0)
        object[-static_cast<std::ptrdiff_t>(mConfig.mPadBytes) - 1] = 0;

    // Written after the freed pattern, so a free block shows its link followed by the pattern.
    Link* link = reinterpret_cast<Link*>(object);
    link->mNext = mFreeList;
    mFreeList = link;
    mStats.mObjectsInUse -= 1;
    mStats.mFreeObjects += 1;
    mStats.mDeallocations += 1;
}

void ObjectAllocator::CheckRelease(u8* object) const
{
    const std::uintptr_t address = Address(object);
    // Offset of the last object's start, not its end. With stride 32 and 4 objects it is 96:
    // offset 64 passes, 40 fails the boundary test, and 100, though inside the last object, counts
    // as outside the pages.
    const u32 lastOffset = (mConfig.mObjectsPerPage - 1) * mStride;

    // The last page whose first object is at or below the address.
    u8* first = nullptr;
    const auto above = std::upper_bound(mPageObjects.begin(), mPageObjects.end(), object, std::less<const u8*>());
    if (above != mPageObjects.begin())
    {
        u8* candidate = *(above - 1);
        if (address <= Address(candidate) + lastOffset)
            first = candidate;
    }
    if (!first)
        throw OAException(NOX_OA_OUTSIDE_PAGES, "Freeing invalid pointer (pointer to address outside of pages)");

    if ((address - Address(first)) % mStride != 0)
        throw OAException(NOX_OA_BAD_BOUNDARY, "Freeing address on bad boundary");

    // A header answers the double-release question with one bit; without one the whole free list
    // is searched.
    const u32 pad = mConfig.mPadBytes;
    if (mConfig.mHeaderBytes != 0)
    {
        if ((object[-static_cast<std::ptrdiff_t>(pad) - 1] & 1) == 0)
            throw OAException(NOX_OA_NOT_IN_USE, "Freeing object twice");
    }
    else if (IsOnFreeList(object))
    {
        throw OAException(NOX_OA_NOT_IN_USE, "Freeing object twice");
    }

    const u8* left = object - pad;
    const u8* right = object + mStats.mObjectSize;
    // Both guards are compared in step, and the first damaged byte ends the check with an
    // exception.
    for (u32 i = 0; i < pad; ++i)
    {
        if (left[i] != kPadPattern)
            throw OAException(NOX_OA_CORRUPTED_GUARD, "Corrupted block on the left of object");
        if (right[i] != kPadPattern)
            throw OAException(NOX_OA_CORRUPTED_GUARD, "Corrupted block on the right of object");
    }
}

bool ObjectAllocator::IsOnFreeList(const u8* object) const
{
    // Cost grows with the number of free objects, as the list spans all pages.
    for (const Link* free = mFreeList; free; free = free->mNext)
    {
        if (reinterpret_cast<const u8*>(free) == object)
            return true;
    }
    return false;
}
} // namespace nox
