/*
 * Recording packs each step as differences from the step before and adds whole records at
 * intervals, while mNewest keeps the latest step unpacked as the base for the next. BeginStep
 * opens a step, the objects write their records into mBuild, and EndStep packs it, frees room by
 * dropping old steps and swaps the two frames. To read, Frame rebuilds a full step in mLoaded,
 * starting from the nearest known state and walking step by step in either direction. FindRecord
 * takes the same route for a single object and caches the result. Steps are identified by sequence
 * number, because their index shifts when the oldest is dropped.
 */
#include "game/rewind/RewindHistory.h"

#include "core/Assert.h"
#include "core/Logger.h"
#include "game/rewind/RewindPacking.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr s32 kSmallestPoolBytes = 16;
// Size of the record count that EndStep writes ahead of a step's sections, and that Sections
// skips.
constexpr u32 kCountBytes = 4;
// Frames hold a step's records unpacked, which may take more than the pool holds packed;
// small pools (tests) still get frames of a useful size.
constexpr s32 kSmallestFrameBytes = 16 * 1024 * 1024;
constexpr s32 kRecordViewBytes = 1024 * 1024;

s32 FrameBytes(s32 poolBytes)
{
    return std::max(poolBytes, kSmallestFrameBytes);
}

// Keeps the top eight bits of the mix, so a slot is from 0 to 255. Different keys can share a
// slot, and the later one then replaces the earlier; a reader must compare both sequence and ID.
u32 CacheSlot(u32 sequence, u32 id)
{
    return (sequence * 0x9E3779B1u ^ id * 0x85EBCA77u) >> 24;
}

// The buffer holds at least `bytes` bytes and the packing's slack after them.
void Reserve(std::vector<u8>& buffer, u32 bytes)
{
    // The buffer only grows, and resize keeps its contents. StepRecord needs that, as it enlarges
    // a record it is still working on.
    if (buffer.size() < bytes + rewindpack::kSlack)
        buffer.resize(bytes + rewindpack::kSlack);
}

SectionInfo DifferenceInfo(const RewindSnapshot& snapshot)
{
    return SectionInfo{snapshot.mDifferenceBytes, snapshot.mDifferenceEntries, snapshot.mSameShape};
}

// The whole section has an entry for each record, so the record count serves as its entry count.
SectionInfo WholeInfo(const RewindSnapshot& snapshot)
{
    return SectionInfo{snapshot.mWholeBytes, snapshot.mRecordCount, false};
}
} // namespace

// An interval of 0 is raised to 1, which makes each step a key. mPacked and the frame pointers are
// set up from members named earlier in the list, so the order of declaration matters.
RewindHistory::RewindHistory(s32 poolBytes, u32 maxSnapshots, u32 keyInterval)
    : mPool(std::max(poolBytes, kSmallestPoolBytes)), mSnapshots(std::max(maxSnapshots, 1u)), mOldest(0), mCount(0),
      mCurrent(-1), mBytesInUse(0), mKeyInterval(std::max(keyInterval, 1u)), mNextSequence(0), mSinceKey(0),
      mFrames{RewindFrame(FrameBytes(poolBytes)), RewindFrame(FrameBytes(poolBytes))}, mBuild(&mFrames[0]),
      mNewest(&mFrames[1]), mStepLastID(0), mStepRecords(0),
      mPacked(mPool.mCapacity + static_cast<s32>(rewindpack::kSlack)),
      mLoadFrames{RewindFrame(FrameBytes(poolBytes)), RewindFrame(FrameBytes(poolBytes))}, mLoaded(&mLoadFrames[0]),
      mLoadSpare(&mLoadFrames[1]), mLoadedValid(false), mLoadedSequence(0), mRecordView(kRecordViewBytes), mCache(),
      mLastChain(0), mShortenedReported(false), mFailureReported(false)
{
}

RewindHistory::~RewindHistory() = default;

void RewindHistory::ReportShortened()
{
    if (mShortenedReported)
        return;
    mShortenedReported = true;
    NOX_LOG(1) << "RewindHistory::EndStep | The main pool is full: the history is shortened to " << mCount << " steps"
               << std::endl;
}

void RewindHistory::Fail(const char* what) const
{
    if (mFailureReported)
        return;
    mFailureReported = true;
    NOX_LOG(2) << "RewindHistory::" << what << " | The packed history does not read back; the step is not loaded"
               << std::endl;
    const bool readBack = false;
    NOX_ASSERT(readBack);
}

// IDs must ascend because the sections store the gap from one object to the next and the frames
// are searched by halves.
nox::MemoryPool* RewindHistory::RefuseRecord(u32 objectID)
{
    const bool ascending = false;
    NOX_ASSERT(ascending);
    NOX_LOG(1) << "RewindHistory::BeginRecord | Object " << objectID << " comes after object " << mStepLastID
               << " in the step; it is not recorded" << std::endl;
    return nullptr;
}

void RewindHistory::BeginStep(s32 frameIndex, float gameClock)
{
    // When the list is full, the place after the newest step is the oldest step's own, so that
    // step has to go first.
    if (mCount == mSnapshots.size())
        DropOldest();
    mBuild->Clear();
    mStepLastID = 0;
    mStepRecords = 0;
    RewindSnapshot& step = mSnapshots[Slot(mCount)];
    // The place may still hold a dropped step. mCount is not raised until EndStep, so readers do
    // not see the step while it is being recorded.
    step = RewindSnapshot();
    step.mFrameIndex = frameIndex;
    step.mGameClock = gameClock;
}

void RewindHistory::EndStep()
{
    RewindSnapshot step = mSnapshots[Slot(mCount)];
    if (!mBuild->CloseRecords())
    {
        NOX_LOG(2) << "RewindHistory::EndStep | The records of a step do not fit its frame of "
                   << mBuild->Pool().mCapacity << " bytes; the history is emptied" << std::endl;
        // Both frames are emptied as well, so the next step is packed from nothing and starts a
        // new history.
        DropAll();
        return;
    }
    // The newest frame is empty exactly when the history is.
    step.mFromEmpty = mCount == 0;
    // With an interval of 4, mSinceKey runs 0, 1, 2, 3 after a key and the next step is a key
    // again, so steps 0, 4 and 8 are keys.
    const bool key = step.mFromEmpty || mSinceKey + 1 >= mKeyInterval;
    const u32 room = static_cast<u32>(mPool.mCapacity) + rewindpack::kSlack;
    SectionInfo differences;
    SectionInfo whole{0, 0, false};
    bool packed = WriteDifferences(*mNewest, *mBuild, mPacked.mBegin, room, differences, mBlocks);
    // A first step needs no whole section, since its differences from an empty frame already
    // contain all its records.
    if (packed && key && !step.mFromEmpty)
        packed = WriteWholeSection(*mBuild, mPacked.mBegin + differences.mBytes, room - differences.mBytes, whole,
                                   mBlocks);
    const u64 bytes = kCountBytes + static_cast<u64>(differences.mBytes) + whole.mBytes;
    // A step larger than the pool is caught here. The loop below would otherwise drop the entire
    // history and still not find room.
    if (!packed || bytes > static_cast<u64>(mPool.mCapacity))
    {
        auto& log = NOX_LOG(2) << "RewindHistory::EndStep | A step of ";
        if (packed)
            log << bytes;
        else
            log << "more than " << mPool.mCapacity;
        log << " bytes does not fit the main pool of " << mPool.mCapacity << " bytes; the history is emptied"
            << std::endl;
        DropAll();
        return;
    }

    bool shortened = false;
    // Old steps can go without harm to the rest, as later steps can be reached backward from
    // mNewest.
    while (mCount > 0 && FreeBytes() < bytes)
    {
        DropOldest();
        shortened = true;
    }
    if (shortened)
        ReportShortened();

    // Noted before the writes move the head. The step may run round the pool's end, which Sections
    // undoes.
    step.mDataOffset = static_cast<u32>(mPool.mWritePos - mPool.mBegin);
    step.mByteCount = static_cast<u32>(bytes);
    step.mRecordCount = static_cast<u32>(mBuild->Records().size());
    step.mDifferenceBytes = differences.mBytes;
    step.mDifferenceEntries = differences.mEntries;
    step.mWholeBytes = whole.mBytes;
    step.mSameShape = differences.mSameShape;
    // Numbers are not reused after a drop or a Clear, so a cached result for a vanished step is
    // not mistaken for a new one.
    step.mSequence = mNextSequence++;
    mPool.Write(static_cast<s32>(step.mRecordCount));
    mPool.StreamBytes(mPacked.mBegin, differences.mBytes + whole.mBytes);
    mSnapshots[Slot(mCount)] = step;
    mBytesInUse += bytes;
    ++mCount;
    mCurrent = static_cast<s32>(mCount) - 1;
    // The frame just recorded becomes the base for the next step. The old base becomes mBuild and
    // is cleared by the next BeginStep.
    std::swap(mBuild, mNewest);
    mSinceKey = key ? 0 : mSinceKey + 1;
}

void RewindHistory::DropOldest()
{
    if (mCount == 0)
        return;
    mBytesInUse -= Oldest().mByteCount;
    mOldest = Slot(1);
    --mCount;
    // The remaining steps move down by one index. If the current step was the one dropped, the
    // result is -1, meaning none.
    if (mCurrent >= 0)
        --mCurrent;
    if (mCount == 0)
    {
        // The next step starts a history of its own.
        mNewest->Clear();
        mSinceKey = 0;
        mLoadedValid = false;
    }
}

void RewindHistory::DropFrom(u32 index)
{
    if (index >= mCount)
        return;
    if (index == 0)
    {
        mNewest->Clear();
    }
    else
    {
        // The step before becomes the newest, the one the next recording differs from.
        RewindFrame* before = Frame(index - 1);
        // The step before has to be rebuilt while the later steps still exist, since the way to it
        // may lead back from the newest. If it cannot be read, there is no base for further
        // recording and the history is emptied.
        if (!before)
        {
            DropAll();
            mPool.mWritePos = mPool.mBegin;
            return;
        }
        // Copied, not swapped, so that mLoaded goes on holding the step it is marked with.
        mNewest->CopyFrom(*before);
    }
    // The next step is written where the first dropped one began. This must be read before mCount
    // changes.
    mPool.mWritePos = StepStart(At(index));
    for (u32 i = index; i < mCount; ++i)
        mBytesInUse -= At(i).mByteCount;
    mCount = index;
    mCurrent = -1;
    // Counts back to the last key that is left. With keys at steps 0 and 4 and steps 0 to 6 kept,
    // it passes 6 and 5 and gives 2, as if step 6 had just been recorded.
    mSinceKey = 0;
    while (mSinceKey < mCount && !IsKey(At(mCount - 1 - mSinceKey)))
        ++mSinceKey;
    if (mCount == 0)
        mLoadedValid = false;
}

// Leaves the pool's write head, the sequence counter and the record cache alone. Callers that want
// the pool to start afresh set the head themselves.
void RewindHistory::DropAll()
{
    mOldest = 0;
    mCount = 0;
    mCurrent = -1;
    mBytesInUse = 0;
    mSinceKey = 0;
    mNewest->Clear();
    mBuild->Clear();
    mLoadedValid = false;
}

void RewindHistory::Clear()
{
    DropAll();
    mShortenedReported = false;
    mFailureReported = false;
    mPool.Reset();
    mRecordView.Reset();
    // The cached offsets point into mRecordView, so the two are reset together.
    mCache.fill(CachedRecord());
}

void RewindHistory::SetCurrent(s32 index)
{
    NOX_ASSERT(index < static_cast<s32>(mCount));
    // Values below -1 become -1, and so does an index past the last step.
    mCurrent = index < static_cast<s32>(mCount) ? std::max(index, -1) : -1;
}

s32 RewindHistory::FindFrame(s32 frameIndex) const
{
    if (mCount == 0)
        return -1;
    // Tries the place the step has if no frame was skipped: with the oldest at 100, frame 130 is
    // expected at index 30. The search below handles lists with gaps. The wider type keeps the
    // subtraction from overflowing.
    const s64 distance = static_cast<s64>(frameIndex) - Oldest().mFrameIndex;
    if (distance >= 0 && distance < mCount && At(static_cast<u32>(distance)).mFrameIndex == frameIndex)
        return static_cast<s32>(distance);
    // Frame indexes only ever grow along the list.
    u32 low = 0;
    u32 high = mCount;
    while (low < high)
    {
        const u32 middle = low + (high - low) / 2;
        if (At(middle).mFrameIndex < frameIndex)
            low = middle + 1;
        else
            high = middle;
    }
    return low < mCount && At(low).mFrameIndex == frameIndex ? static_cast<s32>(low) : -1;
}

// Sequence numbers ascend along the list, so halving works. A result of -1 means that the step is
// no longer in the history.
s32 RewindHistory::IndexOf(u32 sequence) const
{
    u32 low = 0;
    u32 high = mCount;
    while (low < high)
    {
        const u32 middle = low + (high - low) / 2;
        if (At(middle).mSequence < sequence)
            low = middle + 1;
        else
            high = middle;
    }
    return low < mCount && At(low).mSequence == sequence ? static_cast<s32>(low) : -1;
}

const u8* RewindHistory::Sections(const RewindSnapshot& snapshot) const
{
    const u32 capacity = static_cast<u32>(mPool.mCapacity);
    // The count itself may straddle the pool's end: with a capacity of 1000 and an offset of 998,
    // the sections start at 2.
    const u32 start = static_cast<u32>((static_cast<u64>(snapshot.mDataOffset) + kCountBytes) % capacity);
    const u32 bytes = snapshot.mByteCount - kCountBytes;
    // Reads may run a few bytes past the sections: into the next step, or into the
    // margin after the pool's end.
    if (start + bytes <= capacity)
        return mPool.mBegin + start;
    // A wrapped step is joined in a shared buffer: with a capacity of 1000, 250 bytes from 900 are
    // copied as 100 and then 150. The next wrapped step overwrites it, so the returned pointer is
    // for immediate use.
    Reserve(mUnwrapped, bytes);
    const u32 first = capacity - start;
    std::memcpy(mUnwrapped.data(), mPool.mBegin + start, first);
    std::memcpy(mUnwrapped.data() + first, mPool.mBegin, bytes - first);
    return mUnwrapped.data();
}

// Chooses the start that needs the fewest steps to `index`, among the newest frame, the loaded
// frame and the keys. The history must not be empty, and `index` must lie within it.
u32 RewindHistory::NearestStart(u32 index, Start& start) const
{
    u32 best = mCount - 1;
    u32 cost = best - index;
    start = Start::kNewest;
    if (mLoadedValid)
    {
        const s32 loaded = IndexOf(mLoadedSequence);
        if (loaded >= 0)
        {
            const u32 distance = static_cast<u32>(loaded) > index ? static_cast<u32>(loaded) - index
                                                                   : index - static_cast<u32>(loaded);
            if (distance < cost)
            {
                best = static_cast<u32>(loaded);
                cost = distance;
                start = Start::kLoaded;
            }
        }
    }
    // A key step costs its whole records over the differences of the others.
    for (u32 distance = 0; distance + 1 < cost; ++distance)
    {
        if (index >= distance && IsKey(At(index - distance)))
        {
            start = Start::kKey;
            return index - distance;
        }
        if (index + distance < mCount && IsKey(At(index + distance)))
        {
            start = Start::kKey;
            return index + distance;
        }
    }
    return best;
}

bool RewindHistory::LoadKey(u32 index)
{
    const RewindSnapshot& snapshot = At(index);
    const u8* sections = Sections(snapshot);
    if (snapshot.mFromEmpty)
    {
        // The differences from no records at all.
        mLoadSpare->Clear();
        return ApplyDifferences(sections, DifferenceInfo(snapshot), true, *mLoadSpare, *mLoaded);
    }
    // The whole records follow directly after the step's differences.
    return ReadWholeSection(sections + snapshot.mDifferenceBytes, WholeInfo(snapshot), *mLoaded);
}

// `from` and `to` must be neighbours. A step stores how it differs from the one before, so going
// from 5 to 6 and from 6 to 5 both use the section of step 6.
bool RewindHistory::StepFrame(u32 from, u32 to)
{
    const bool forward = to > from;
    const RewindSnapshot& step = At(forward ? to : from);
    const u8* differences = Sections(step);
    bool applied = false;
    if (step.mSameShape)
    {
        applied = ApplyInPlace(differences, DifferenceInfo(step), *mLoaded);
    }
    else
    {
        applied = ApplyDifferences(differences, DifferenceInfo(step), forward, *mLoaded, *mLoadSpare);
        // The result was built in the spare frame, so the two change roles. After a failure the
        // frame is marked as not valid, and its contents are not used as a start.
        std::swap(mLoaded, mLoadSpare);
    }
    mLoadedSequence = At(to).mSequence;
    mLoadedValid = applied;
    return applied;
}

RewindFrame* RewindHistory::Frame(u32 index)
{
    NOX_ASSERT(index < mCount);
    if (index >= mCount)
        return nullptr;
    // Counts the steps walked for the latest request; it stays 0 when the answer is at hand.
    mLastChain = 0;
    if (mLoadedValid && mLoadedSequence == At(index).mSequence)
        return mLoaded;

    Start start;
    u32 from = NearestStart(index, start);
    if (start == Start::kNewest)
    {
        // A copy, because the walk changes mLoaded while mNewest must stay the base for the next
        // recording.
        mLoaded->CopyFrom(*mNewest);
    }
    else if (start == Start::kKey)
    {
        // LoadKey overwrites the frame, so a failure must not leave it marked as the step it held
        // before.
        mLoadedValid = false;
        if (!LoadKey(from))
        {
            Fail("Frame");
            return nullptr;
        }
    }
    mLoadedValid = true;
    mLoadedSequence = At(from).mSequence;
    while (from != index)
    {
        const u32 next = from < index ? from + 1 : from - 1;
        if (!StepFrame(from, next))
        {
            Fail("Frame");
            return nullptr;
        }
        from = next;
        ++mLastChain;
    }
    return mLoaded;
}

// An object that is not in the step is a success with `bytes` at 0. False means that the packed
// data contradicts itself.
bool RewindHistory::FindInKey(u32 index, u32 objectID, std::vector<u8>& record, u32& bytes) const
{
    const RewindSnapshot& snapshot = At(index);
    const u8* sections = Sections(snapshot);
    rewindpack::EntryHeader header;
    bytes = 0;
    if (snapshot.mFromEmpty)
    {
        const u8* body = rewindpack::FindEntry(sections, snapshot.mDifferenceBytes, snapshot.mDifferenceEntries,
                                               false, objectID, header);
        if (!body)
            return true;
        // In a step packed from nothing, no object can have had a record before.
        if (header.mPrevBytes != 0)
            return false;
        Reserve(record, header.mCurBytes);
        // The differences were taken against an absent record, which counts as zeros.
        std::memset(record.data(), 0, header.mCurBytes);
        rewindpack::ApplyBody(body, record.data(), header.mCurBytes);
        bytes = header.mCurBytes;
        return true;
    }
    const u8* body = rewindpack::FindEntry(sections + snapshot.mDifferenceBytes, snapshot.mWholeBytes,
                                           snapshot.mRecordCount, true, objectID, header);
    if (!body)
        return true;
    Reserve(record, header.mCurBytes);
    std::memcpy(record.data(), body, header.mCurBytes);
    bytes = header.mCurBytes;
    return true;
}

bool RewindHistory::StepRecord(u32 from, u32 to, u32 objectID, std::vector<u8>& record, u32& bytes) const
{
    while (from != to)
    {
        const bool forward = to > from;
        const RewindSnapshot& step = At(forward ? from + 1 : from);
        rewindpack::EntryHeader header;
        const u8* body = rewindpack::FindEntry(Sections(step), step.mDifferenceBytes, step.mDifferenceEntries, false,
                                               objectID, header);
        // Without an entry the object is the same on both sides of the step, present or absent,
        // and the record is carried on unchanged.
        if (body)
        {
            const u32 base = forward ? header.mPrevBytes : header.mCurBytes;
            // The length reached so far must be the one the entry starts from. An object that
            // first appears in this step matches with 0 on both sides.
            if (base != bytes)
                return false;
            const u32 span = rewindpack::BodyBytes(header);
            Reserve(record, span);
            // Bytes past the present record must be zero before the body is applied, as the buffer
            // may hold remains of a longer record.
            std::memset(record.data() + bytes, 0, span - bytes);
            rewindpack::ApplyBody(body, record.data(), span);
            bytes = forward ? header.mCurBytes : header.mPrevBytes;
        }
        from = forward ? from + 1 : from - 1;
        ++mLastChain;
    }
    return true;
}

u8* RewindHistory::KeepRecord(u32 sequence, u32 objectID, const u8* record, u32 bytes, u32* length) const
{
    CachedRecord& cached = mCache[CacheSlot(sequence, objectID)];
    // An absent record is cached too, so asking again does not repeat the walk.
    cached = CachedRecord{sequence, objectID, 0, bytes, true, bytes > 0};
    if (length)
        *length = bytes;
    if (bytes == 0)
        return nullptr;
    const std::size_t room = static_cast<std::size_t>(mRecordView.mCapacity) - rewindpack::kSlack;
    if (bytes > room)
    {
        // No bytes were stored, so a later lookup must not find this entry and use its offset of
        // 0.
        cached.mValid = false;
        NOX_LOG(1) << "RewindHistory::FindRecord | The record of object " << objectID << " (" << bytes
                   << " bytes) is larger than the pool for single records" << std::endl;
        return nullptr;
    }
    if (static_cast<std::size_t>(mRecordView.mWritePos - mRecordView.mBegin) + bytes > room)
    {
        // Full: records handed out before are forgotten.
        mRecordView.mWritePos = mRecordView.mBegin;
        // The old offsets would now lead to other objects' bytes. The fill also wipes the entry
        // made above, which is why it is set again.
        mCache.fill(CachedRecord());
        mCache[CacheSlot(sequence, objectID)] = CachedRecord{sequence, objectID, 0, bytes, true, true};
    }
    u8* const at = mRecordView.mWritePos;
    std::memcpy(at, record, bytes);
    mRecordView.mWritePos += bytes;
    mCache[CacheSlot(sequence, objectID)].mOffset = static_cast<u32>(at - mRecordView.mBegin);
    return at;
}

u8* RewindHistory::FindRecord(const RewindSnapshot& snapshot, u32 objectID, u32* bytes) const
{
    const s32 index = IndexOf(snapshot.mSequence);
    if (index < 0)
        return nullptr;
    const CachedRecord& cached = mCache[CacheSlot(snapshot.mSequence, objectID)];
    if (cached.mValid && cached.mSequence == snapshot.mSequence && cached.mID == objectID)
    {
        mLastChain = 0;
        if (bytes)
            *bytes = cached.mBytes;
        // The pointer leads into mRecordView and holds until that pool fills and starts over, or
        // until Clear.
        return cached.mPresent ? mRecordView.mBegin + cached.mOffset : nullptr;
    }

    mLastChain = 0;
    Start start;
    const u32 from = NearestStart(static_cast<u32>(index), start);
    // Stays 0 if the object is missing from the starting step; the walk can still bring it in from
    // a neighbouring one.
    u32 length = 0;
    bool found = true;
    if (start == Start::kKey)
    {
        found = FindInKey(from, objectID, mRecord, length);
    }
    else
    {
        // The frame is only read here. In contrast to Frame, a search for one record leaves
        // mLoaded at the step it holds.
        const RewindFrame& frame = start == Start::kNewest ? *mNewest : *mLoaded;
        if (const FrameRecord* record = frame.Find(objectID))
        {
            length = record->mBytes;
            Reserve(mRecord, length);
            std::memcpy(mRecord.data(), frame.Data(*record), length);
        }
    }
    if (!found || !StepRecord(from, static_cast<u32>(index), objectID, mRecord, length))
    {
        Fail("FindRecord");
        return nullptr;
    }
    return KeepRecord(snapshot.mSequence, objectID, mRecord.data(), length, bytes);
}
