/*
 * Checks that fields appended to a string by a writer come out as fixed little-endian bytes and
 * that a reader over the same bytes returns them in the same order. A read either succeeds and
 * advances, or fails and leaves both position and destination alone.
 */
#include "core/BinaryIO.h"

#include <gtest/gtest.h>

#include <string>

TEST(BinaryIOTest, WritesLittleEndianFieldsThatReadBack)
{
    std::string bytes;
    nox::ByteWriter out(bytes);
    out.WriteU8(0xAB);
    out.WriteU16(0x1234);
    out.WriteU32(0xDEADBEEFu);
    out.WriteS32(-2);
    out.WriteF32(1.0f);
    // The length is passed because the literal contains zero bytes that would otherwise end it: 1
    // + 2 + 4 + 4 + 4 = 15.
    const std::string expected("\xAB\x34\x12\xEF\xBE\xAD\xDE\xFE\xFF\xFF\xFF\x00\x00\x80\x3F", 15);
    EXPECT_EQ(expected, bytes);

    nox::ByteReader in(bytes);
    u8 a = 0;
    u16 b = 0;
    u32 c = 0;
    s32 d = 0;
    f32 e = 0.0f;
    EXPECT_TRUE(in.ReadU8(a) && in.ReadU16(b) && in.ReadU32(c) && in.ReadS32(d) && in.ReadF32(e));
    EXPECT_EQ(0xAB, a);
    EXPECT_EQ(0x1234, b);
    EXPECT_EQ(0xDEADBEEFu, c);
    EXPECT_EQ(-2, d);
    EXPECT_EQ(1.0f, e);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_FALSE(in.Failed());
}

TEST(BinaryIOTest, ReadPastTheEndFailsWithoutTouchingTheDestinationOrConsuming)
{
    const std::string bytes("\x01\x02\x03", 3);
    nox::ByteReader in(bytes);
    u32 value = 77;
    EXPECT_FALSE(in.ReadU32(value));
    EXPECT_EQ(77u, value);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(0u, in.Position());

    // What is there can still be read.
    u16 small = 0;
    EXPECT_TRUE(in.ReadU16(small));
    EXPECT_EQ(0x0201, small);
    std::string text = "kept";
    EXPECT_FALSE(in.ReadString(text, 2));
    EXPECT_EQ("kept", text);
    EXPECT_EQ(1u, in.Remaining());

    // A huge size cannot wrap the bounds check.
    char sink[1];
    // Position is 2 here, so adding the largest size_t would wrap to 1, which looks in range for 3
    // bytes.
    EXPECT_FALSE(in.ReadBytes(sink, static_cast<std::size_t>(-1)));
    EXPECT_EQ(1u, in.Remaining());
}

TEST(BinaryIOTest, EmptyAndNullBuffersReadNothing)
{
    // A null buffer counts as size 0 whatever length is claimed.
    nox::ByteReader empty(nullptr, 10);
    u8 value = 5;
    EXPECT_EQ(0u, empty.Size());
    EXPECT_FALSE(empty.ReadU8(value));
    EXPECT_EQ(5, value);
}
