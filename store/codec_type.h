#pragma once

// The type bytes of the value encoding that the codec knows by itself (see FORMAT.md). Ids 16,
// 17, 18 and 20 belong to the built-in adapters, 22 to 31 are reserved for built-in adapters,
// 32 and above are application adapters.
namespace quarn::codec_type {

constexpr int kNull = 0;
constexpr int kInt = 1;
constexpr int kReal = 2;
constexpr int kBool = 3;
constexpr int kString = 4;
constexpr int kByteList = 5;
constexpr int kIntList = 6;
constexpr int kRealList = 7;
constexpr int kBoolList = 8;
constexpr int kStringList = 9;
constexpr int kList = 10;
constexpr int kMap = 11;
constexpr int kQuarnList = 12;
constexpr int kIntSet = 13;
constexpr int kRealSet = 14;
constexpr int kStringSet = 15;
constexpr int kPlainDateTime = 16;
constexpr int kBigInteger = 17;
constexpr int kDateTime = 18;
constexpr int kValueSet = 19;
constexpr int kDuration = 20;
// Followed by a u16 type id.
constexpr int kExtendedId = 21;

}  // namespace quarn::codec_type
