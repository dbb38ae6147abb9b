#include "document/caption_kind.h"

#include <string_view>

#include "textdata/integer_text.h"

namespace kov {

int angleValue(const std::string& angleText) {
  // The sign labels invite "+30"; one plus sign before the digits is allowed here.
  std::string_view digits = angleText;
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  return parseInteger(digits).value_or(0);
}

}  // namespace kov
