#include "utf8.h"

namespace console::utf8 {

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

ByteRange secondByteRange(unsigned char lead) {
  switch (lead) {
    case 0xE0:  // below A0: an overlong three-byte form
      return {0xA0, 0xBF};
    case 0xED:  // from A0: a surrogate
      return {0x80, 0x9F};
    case 0xF0:  // below 90: an overlong four-byte form
      return {0x90, 0xBF};
    case 0xF4:  // from 90: past U+10FFFF
      return {0x80, 0x8F};
    default:
      return {0x80, 0xBF};
  }
}

Character decode(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = sequenceLength(lead);
  if (length <= 1) {
    return {lead, length, false};
  }
  // The lead byte's payload bits: 5, 4 or 3 of them.
  char32_t codePoint = lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) {
      return {0, 0, true};
    }
    const auto byte = static_cast<unsigned char>(bytes[i]);
    const ByteRange allowed = i == 1 ? secondByteRange(lead) : ByteRange{0x80, 0xBF};
    if (byte < allowed.low || byte > allowed.high) {
      return {};
    }
    codePoint = (codePoint << 6) | (byte & 0x3FU);
  }
  return {codePoint, length, false};
}

}  // namespace console::utf8
