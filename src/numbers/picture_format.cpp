#include "numbers/picture_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numbers/digit_string.h"
#include "numbers/number_kind.h"
#include "numbers/number_text.h"

namespace podium {

namespace {

// How wide a number may overflow its picture before it goes to exponent layout.
constexpr int kOverflowSlack = 4;
constexpr int kCommaGroup = 3;

// A picture as the layout reads it: its integer positions (every "#" and ","
// before the point), its decimal positions ("#" after the point), and whether it
// has a point and a comma.
struct Picture {
  int integerPositions = 0;
  int decimalPositions = 0;
  bool hasPoint = false;
  bool hasComma = false;
};

Picture ReadPicture(std::string_view text) {
  Picture p;
  for (const char c : text) {
    if (c == '.') {
      p.hasPoint = true;
    } else if (c == '#') {
      ++(p.hasPoint ? p.decimalPositions : p.integerPositions);
    } else if (c == ',' && !p.hasPoint) {
      p.hasComma = true;
      ++p.integerPositions;
    }
  }
  return p;
}

// The digit of `s` standing for ten to the power `power`, zeros outside it.
char DigitAt(const DigitString& s, int power) {
  if (s.IsZero()) {
    return '0';
  }
  const int index = s.PointPosition() - 1 - power;
  return (index >= 0 && index < s.count) ? s.digits[index] : '0';
}

int IntegerWidth(int n, bool hasComma) {
  return n + (hasComma && n > 0 ? (n - 1) / kCommaGroup : 0);
}

void PutInteger(std::string& out, const DigitString& s, int n, bool hasComma) {
  for (int power = n - 1; power >= 0; --power) {
    out.push_back(DigitAt(s, power));
    if (hasComma && power > 0 && power % kCommaGroup == 0) {
      out.push_back(',');
    }
  }
}

void PutDecimals(std::string& out, const DigitString& s, const Picture& p) {
  if (!p.hasPoint) {
    return;
  }
  out.push_back('.');
  for (int place = 1; place <= p.decimalPositions; ++place) {
    out.push_back(DigitAt(s, -place));
  }
}

void PutExponentDigits(std::string& out, int x) {
  out.push_back(x < 0 ? '-' : '+');
  const std::string digits = std::to_string(std::abs(x));
  if (digits.size() < 2) {
    out.push_back('0');
  }
  out.append(digits);
}

// "%", sign position, I - 1 mantissa digits, the decimals, letter and exponent,
// chosen so the mantissa read with I - 1 digits before the point times ten to
// the exponent is the rounded value.
std::string ExponentLayout(DigitString s, bool negative, const Picture& p, NumberKind kind) {
  const int m = std::max(p.integerPositions - 1, 0);
  RoundDigits(s, m + p.decimalPositions);
  const int top = s.PointPosition() - 1;  // power of the first digit
  std::string out = negative ? "%-" : "% ";
  for (int i = 0; i < m; ++i) {
    out.push_back(DigitAt(s, top - i));
  }
  if (p.hasPoint) {
    out.push_back('.');
    for (int i = m; i < m + p.decimalPositions; ++i) {
      out.push_back(DigitAt(s, top - i));
    }
  }
  // An integer never needs this in the pictures we print; it shows like a single.
  out.push_back(kind == NumberKind::kDouble ? 'D' : 'E');
  PutExponentDigits(out, s.IsZero() ? 0 : s.PointPosition() - m);
  return out;
}

// Whole magnitudes below this are exact in a double, so their digits are their
// 16-digit form and need no rounding in any picture.
constexpr double kExactWhole = 1e16;
// Room for the fast path's text: "%", sign, 16 digits with 5 commas, or the
// blanks of a wider picture.
constexpr int kWholeRoom = 64;

// The layout of steps "leading blanks or %, sign, integer part, decimals" for a
// whole number, which is what the counts on the progress screens and in the
// bulletins nearly always are: its digits go straight out, with commas, and its
// decimals are zeros. False, with `result` untouched, when the number needs the
// exponent layout, which the general path makes, or the picture is wider than
// any we print.
bool WholeInPicture(std::string& result, const Picture& p, std::uint64_t whole, bool negative) {
  char digits[DigitString::kCapacity];
  const int n =
      whole == 0 ? 0 : PutWholeDigits(digits, whole);  // zero has no digit before the point
  const char* first = digits;
  const int width = IntegerWidth(n, p.hasComma) + (negative ? 1 : 0);
  if (width > p.integerPositions + kOverflowSlack ||
      p.integerPositions + p.decimalPositions + 2 > kWholeRoom) {
    return false;
  }
  char text[kWholeRoom + 2 * DigitString::kCapacity];
  char* out = text;
  bool zeroBeforePoint = false;
  if (width <= p.integerPositions) {
    const int blanks = p.integerPositions - width;
    zeroBeforePoint = n == 0 && blanks >= 1;
    out = std::fill_n(out, blanks - (zeroBeforePoint ? 1 : 0), ' ');
  } else {
    *out++ = '%';
  }
  if (negative) {
    *out++ = '-';
  }
  if (zeroBeforePoint) {
    *out++ = '0';
  }
  for (int power = n - 1; power >= 0; --power) {
    *out++ = *first++;
    if (p.hasComma && power > 0 && power % kCommaGroup == 0) {
      *out++ = ',';
    }
  }
  if (p.hasPoint) {
    *out++ = '.';
    out = std::fill_n(out, p.decimalPositions, '0');
  }
  OverwriteText(result, std::string_view(text, static_cast<std::size_t>(out - text)));
  return true;
}

// Steps 2 to 6 for any value.
std::string GeneralLayout(const Picture& p, double v, NumberKind kind) {
  const bool negative = v < 0;
  const DigitString form = SixteenDigitForm(std::fabs(v));
  DigitString s = form;
  if (s.PointPosition() + p.decimalPositions >= 0) {
    RoundDigits(s, s.PointPosition() + p.decimalPositions);
  }
  const int n = s.IsZero() ? 0 : std::max(s.PointPosition(), 0);
  const int width = IntegerWidth(n, p.hasComma) + (negative ? 1 : 0);
  if (width > p.integerPositions + kOverflowSlack) {
    return ExponentLayout(form, negative, p, kind);
  }
  std::string out;
  bool zeroBeforePoint = false;
  if (width <= p.integerPositions) {
    int blanks = p.integerPositions - width;
    zeroBeforePoint = n == 0 && blanks >= 1;
    out.assign(static_cast<std::size_t>(blanks - (zeroBeforePoint ? 1 : 0)), ' ');
  } else {
    // Too wide by a little: callers' bulletins have always marked it with "%".
    out.push_back('%');
  }
  if (negative) {
    out.push_back('-');
  }
  if (zeroBeforePoint) {
    out.push_back('0');
  }
  PutInteger(out, s, n, p.hasComma);
  PutDecimals(out, s, p);
  return out;
}

}  // namespace

std::string PictureFormat(std::string_view picture, double value, NumberKind kind) {
  const Picture p = ReadPicture(picture);
  const double v = ValueOfKind(value, kind);
  const double magnitude = std::fabs(v);
  std::string text;
  if (magnitude < kExactWhole &&
      static_cast<double>(static_cast<std::int64_t>(magnitude)) == magnitude &&
      WholeInPicture(text, p, static_cast<std::uint64_t>(magnitude), v < 0)) {
    return text;
  }
  return GeneralLayout(p, v, kind);
}

}  // namespace podium
