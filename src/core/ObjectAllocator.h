// The paged fixed-size allocator behind every factory and several managers.
//
// Blocks of one size come from pages holding a fixed number of objects each; returned
// blocks go onto a free list for re-use, and pages are never given back while the
// allocator lives, so addresses stay stable. Allocate and Free are constant time (a list
// pop or push and counter updates) unless the debug configuration is on.
//
// Every object starts on a 16-byte boundary and is at least a pointer wide (the free list
// runs through the first bytes of each free object); the alignment sizes of the
// configuration are minimums that are widened to keep objects on 16-byte boundaries.
//
// In the debug configuration each block is surrounded by guard bytes, memory is filled
// with recognisable patterns and every release is checked; misuse throws OAException,
// which nothing catches: a throw ends the program.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

namespace nox
{
// Error codes carried by OAException.
enum OAErrorCode
{
    NOX_OA_NO_PAGES = 1,       // page limit reached
    NOX_OA_OUTSIDE_PAGES = 2,  // released address lies in no page's object range
    NOX_OA_BAD_BOUNDARY = 3,   // released address is not the start of an object
    NOX_OA_NOT_IN_USE = 4,     // object released twice
    NOX_OA_CORRUPTED_GUARD = 5 // a guard byte was overwritten
};

class OAException
{
public:
    OAException(int errorCode, const std::string& message) : mErrorCode(errorCode), mMessage(message) {}
    virtual ~OAException() {}
    virtual const char* what() const { return mMessage.c_str(); }

    int GetCode() const { return mErrorCode; }

private:
    int mErrorCode;
    std::string mMessage;
};

struct ObjectAllocatorConfig
{
    bool mUsePlainNew = false; // every allocation a plain new, no pages
    u32 mObjectsPerPage = 4;
    u32 mMaxPages = 0xFFFFFFFFu; // page limit of Allocate
    bool mDebug = false;         // fills, guard checks and release checks
    u32 mPadBytes = 0;           // guard bytes on each side of every object
    u32 mHeaderBytes = 0;        // before the left guard; bit 0 of the last byte = in use
    u32 mAlignment = 0;          // 0: the two sizes below are taken as given
    u32 mLeftAlignSize = 4;      // between a page's link and its first block
    u32 mInterAlignSize = 4;     // between consecutive blocks
};

struct ObjectAllocatorStats
{
    u32 mObjectSize = 0;
    u32 mFreeObjects = 0;
    u32 mObjectsInUse = 0;
    u32 mPagesInUse = 0;
    u32 mPageSize = 0;
    u32 mMostObjects = 0;
    u32 mAllocations = 0;
    u32 mDeallocations = 0;
};

class ObjectAllocator
{
public:
    // Fill patterns of the debug configuration.
    static constexpr u8 kUnallocatedPattern = 0xAA;
    static constexpr u8 kAllocatedPattern = 0xBB;
    static constexpr u8 kFreedPattern = 0xFE;
    static constexpr u8 kPadPattern = 0xDD;
    static constexpr u8 kAlignPattern = 0xEE;
    static constexpr u32 kObjectAlignment = 16;

    // The default configuration with `objPerPage` objects a page (at least 2: fewer fails
    // an assertion and 2 are used). The first page is created at once.
    ObjectAllocator(u32 objectSize, u32 objPerPage);
    // The configuration as given; the first page is created unless plain new is on.
    ObjectAllocator(u32 objectSize, const ObjectAllocatorConfig& config);
    // Deletes every page, whatever is still in use.
    ~ObjectAllocator();

    ObjectAllocator(const ObjectAllocator&) = delete;
    ObjectAllocator& operator=(const ObjectAllocator&) = delete;

    // A block of the object size; never null (throws code 1 at the page limit).
    void* Allocate();
    // Takes a block of this allocator back; checked only in the debug configuration.
    void Free(void* object);

    const ObjectAllocatorConfig& GetConfig() const { return mConfig; }
    const ObjectAllocatorStats& GetStats() const { return mStats; }
    // Distance from one object of a page to the next.
    u32 GetStride() const { return mStride; }

private:
    struct Link
    {
        Link* mNext;
    };

    void ComputeLayout();
    void AllocatePage();
    u8* FirstObject(u8* page) const;
    void CheckRelease(u8* object) const;
    bool IsOnFreeList(const u8* object) const;

    ObjectAllocatorConfig mConfig;
    ObjectAllocatorStats mStats;
    Link* mFreeList = nullptr;
    Link* mPageList = nullptr;
    // The pages' first objects in address order: a checked release finds its page by a
    // binary search instead of a walk over every page.
    std::vector<u8*> mPageObjects;
    u32 mStride = 0;
};
} // namespace nox
