// A record's difference from the one before, packed a byte at a time, with byte shuffles
// and 64 bytes at a time: every way writes the same bytes, and applying the body turns
// either record into the other, over records of every length round the 8-byte groups, the
// 16-byte runs and the 64-byte blocks, and records of several hundred bytes whose length
// crosses 256 bytes (as the keeper's does between its phases).
#include "game/rewind/RewindPacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace
{
using rewindpack::kSlack;

// A buffer of the record's bytes with the slack every packing buffer keeps after them.
std::vector<u8> Padded(const std::vector<u8>& record, std::size_t room)
{
    std::vector<u8> buffer(room + kSlack, 0xEE);
    std::copy(record.begin(), record.end(), buffer.begin());
    return buffer;
}

using PackFn = u8* (*)(u8*, const u8*, u32, const u8*, u32);
using ApplyFn = const u8* (*)(const u8*, u8*, u32);

std::vector<u8> Pack(PackFn pack, const std::vector<u8>& prev, const std::vector<u8>& cur)
{
    const u32 prevBytes = static_cast<u32>(prev.size());
    const u32 curBytes = static_cast<u32>(cur.size());
    const std::vector<u8> p = Padded(prev, prev.size());
    const std::vector<u8> c = Padded(cur, cur.size());
    std::vector<u8> out(rewindpack::DifferenceBound(prevBytes, curBytes) + kSlack, 0xCC);
    const u8* const end = pack(out.data(), p.data(), prevBytes, c.data(), curBytes);
    return std::vector<u8>(out.data(), out.data() + (end - out.data()));
}

// `from` with the body applied over the longer length, cut to `bytes`; also checks that
// the body is read to its end and that the bytes after the record stay as they were.
std::vector<u8> Apply(ApplyFn apply, const std::vector<u8>& body, const std::vector<u8>& from, u32 span, u32 bytes)
{
    std::vector<u8> record = Padded(from, span);
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(from.size()), record.begin() + span, 0);
    const std::vector<u8> in = Padded(body, body.size());
    const u8* const end = apply(in.data(), record.data(), span);
    EXPECT_EQ(body.size(), static_cast<std::size_t>(end - in.data())) << "the body is read to its end";
    for (std::size_t i = span; i < record.size(); ++i)
        EXPECT_EQ(0xEE, record[i]) << "byte " << i << " after the record";
    return std::vector<u8>(record.begin(), record.begin() + bytes);
}

struct Way
{
    const char* name;
    PackFn pack;
    ApplyFn apply;
};

std::vector<Way> Ways()
{
    std::vector<Way> ways{{"byte at a time", &rewindpack::PackBodyBytewise, &rewindpack::ApplyBodyBytewise}};
#if defined(__x86_64__)
    if (rewindpack::HasShuffles())
        ways.push_back({"shuffled", &rewindpack::PackBodyShuffled, &rewindpack::ApplyBodyShuffled});
    if (rewindpack::HasWide())
        ways.push_back({"64 bytes at a time", &rewindpack::PackBodyWide, &rewindpack::ApplyBodyWide});
#endif
    return ways;
}
} // namespace

TEST(RewindPackingTest, BothWaysPackTheSameBytesAndTurnEachRecordIntoTheOther)
{
    std::mt19937 random(1234);
    auto bytes = [&](u32 count, int zeroInFour)
    {
        std::vector<u8> record(count);
        for (u8& byte : record)
            byte = static_cast<int>(random() % 4) < zeroInFour ? 0 : static_cast<u8>(random() % 255 + 1);
        return record;
    };
    struct Change
    {
        const char* name;
        // The newer record made from the older one.
        std::vector<u8> (*make)(const std::vector<u8>&, std::mt19937&);
    };
    const Change changes[] = {
        {"unchanged", [](const std::vector<u8>& p, std::mt19937&) { return p; }},
        {"last byte", [](const std::vector<u8>& p, std::mt19937&)
         {
             std::vector<u8> c = p;
             if (!c.empty())
                 c.back() ^= 0x81;
             return c;
         }},
        {"every byte", [](const std::vector<u8>& p, std::mt19937&)
         {
             std::vector<u8> c = p;
             for (u8& byte : c)
                 byte = static_cast<u8>(~byte);
             return c;
         }},
        {"scattered", [](const std::vector<u8>& p, std::mt19937& r)
         {
             std::vector<u8> c = p;
             for (u8& byte : c)
                 if (r() % 3 == 0)
                     byte = static_cast<u8>(byte + 1 + r() % 200);
             return c;
         }},
        {"grown", [](const std::vector<u8>& p, std::mt19937& r)
         {
             std::vector<u8> c = p;
             for (u32 extra = r() % 19 + 1; extra > 0; --extra)
                 c.push_back(static_cast<u8>(r()));
             return c;
         }},
        {"shrunk", [](const std::vector<u8>& p, std::mt19937& r)
         { return std::vector<u8>(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(r() % (p.size() + 1))); }},
        {"gone", [](const std::vector<u8>&, std::mt19937&) { return std::vector<u8>(); }},
        {"27 bytes longer", [](const std::vector<u8>& p, std::mt19937& r)
         {
             std::vector<u8> c = p;
             for (int extra = 0; extra < 27; ++extra)
                 c.push_back(static_cast<u8>(r() | 1));
             c[c.size() / 3] ^= 0x22;
             return c;
         }},
        {"40 bytes shorter", [](const std::vector<u8>& p, std::mt19937&)
         {
             std::vector<u8> c(p.begin(), p.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(40, p.size())));
             if (!c.empty())
                 c[c.size() / 2] ^= 0x05;
             return c;
         }},
    };
    // Every length up to a little over two blocks, then round 256 bytes and the blocks
    // after it, and a long record.
    std::vector<u32> lengths;
    for (u32 length = 1; length <= 140; ++length)
        lengths.push_back(length);
    for (u32 length = 225; length <= 300; ++length)
        lengths.push_back(length);
    for (u32 length : {319u, 320u, 321u, 511u, 512u, 513u, 1100u})
        lengths.push_back(length);
    const std::vector<Way> ways = Ways();
    for (u32 length : lengths)
    {
        for (const Change& change : changes)
        {
            SCOPED_TRACE(std::string(change.name) + ", " + std::to_string(length) + " bytes");
            const std::vector<u8> prev = bytes(length, static_cast<int>(length % 4));
            const std::vector<u8> cur = change.make(prev, random);
            const u32 span = static_cast<u32>(std::max(prev.size(), cur.size()));
            std::vector<u8> first;
            for (const Way& way : ways)
            {
                SCOPED_TRACE(way.name);
                const std::vector<u8> body = Pack(way.pack, prev, cur);
                if (first.empty())
                    first = body;
                EXPECT_EQ(first, body) << "both ways pack the same bytes";
                if (prev.size() == cur.size())
                {
                    EXPECT_EQ(prev == cur, body.size() == rewindpack::SummaryBytes(span)) << "a summary alone: equal";
                }
                EXPECT_LE(body.size(), rewindpack::DifferenceBound(static_cast<u32>(prev.size()),
                                                                   static_cast<u32>(cur.size())));
                for (const Way& reader : ways)
                {
                    SCOPED_TRACE(std::string("applied ") + reader.name);
                    EXPECT_EQ(cur, Apply(reader.apply, body, prev, span, static_cast<u32>(cur.size())));
                    EXPECT_EQ(prev, Apply(reader.apply, body, cur, span, static_cast<u32>(prev.size())));
                }
            }
        }
    }
}

// The bytes of a block that lie within a record, for records of any length: a mask that
// wrapped at 256 bytes lost the changes of the keeper's record (263 bytes) and read its
// history back misaligned.
TEST(RewindPackingTest, ABlocksMaskHoldsExactlyTheRecordsBytesInTheBlock)
{
    for (u32 bytes :
         {0u, 1u, 63u, 64u, 65u, 128u, 255u, 256u, 257u, 263u, 300u, 319u, 320u, 321u, 511u, 512u, 513u, 1100u, 70000u})
    {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        for (u32 block = 0; block <= bytes / 64 + 1; ++block)
        {
            u64 expected = 0;
            for (u32 byte = 0; byte < 64; ++byte)
                if (block * 64 + byte < bytes)
                    expected |= u64(1) << byte;
            ASSERT_EQ(expected, rewindpack::BytesInBlock(bytes, block)) << "block " << block;
        }
    }
}

// The entry made in one pass is the entry WriteDifference makes, header included, or
// nothing for equal records, over records round the 64-byte blocks and the 128 bytes of the one-pass case.
TEST(RewindPackingTest, TheOnePassEntryIsTheEntryWriteDifferenceMakes)
{
#if defined(__x86_64__)
    if (!rewindpack::HasWide())
        GTEST_SKIP() << "the processor has no wide instructions";
    std::mt19937 random(99);
    auto entry = [](rewindpack::EntryWriter write, u32 gap, const std::vector<u8>& prev, const std::vector<u8>& cur)
    {
        const std::vector<u8> p = Padded(prev, prev.size());
        const std::vector<u8> c = Padded(cur, cur.size());
        const u32 prevBytes = static_cast<u32>(prev.size());
        const u32 curBytes = static_cast<u32>(cur.size());
        std::vector<u8> out(rewindpack::DifferenceBound(prevBytes, curBytes) + kSlack, 0xCC);
        const u8* const end = write(out.data(), gap, p.data(), prevBytes, c.data(), curBytes);
        return std::vector<u8>(out.data(), out.data() + (end - out.data()));
    };
    for (u32 length = 0; length <= 270; ++length)
    {
        std::vector<u8> prev(length);
        for (u8& byte : prev)
            byte = static_cast<u8>(random() % 3 == 0 ? 0 : random());
        std::vector<u8> oneByte = prev;
        if (length > 0)
            oneByte[random() % length] ^= 0x10;
        std::vector<u8> every = prev;
        for (u8& byte : every)
            byte = static_cast<u8>(~byte);
        std::vector<u8> grown = prev;
        grown.push_back(7);
        const std::vector<u8> gone;
        const std::pair<const char*, std::vector<u8>> changes[] = {
            {"unchanged", prev}, {"one byte", oneByte}, {"every byte", every}, {"grown", grown}, {"gone", gone}};
        for (const auto& change : changes)
        {
            SCOPED_TRACE(std::string(change.first) + ", " + std::to_string(length) + " bytes");
            const u32 gap = length * 37 + 1;
            EXPECT_EQ(entry(&rewindpack::WriteDifference, gap, prev, change.second),
                      entry(&rewindpack::WriteDifferenceWide, gap, prev, change.second));
            EXPECT_EQ(entry(&rewindpack::WriteDifference, gap, change.second, prev),
                      entry(&rewindpack::WriteDifferenceWide, gap, change.second, prev));
        }
    }
#else
    GTEST_SKIP() << "no wide instructions on this processor family";
#endif
}
