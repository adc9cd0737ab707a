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

// Whether a number of `n` digits before the point is too wide for the picture
// even with the slack, and so goes to exponent layout.
bool NeedsExponent(const Picture& p, int n, bool negative) {
  return IntegerWidth(n, p.hasComma) + (negative ? 1 : 0) > p.integerPositions + kOverflowSlack;
}

// How many characters the layout below can take for a number of integer width
// up to the picture's positions plus the slack: "%" or a "0" before the point,
// the integer positions and slack, the point and the decimals.
std::size_t LayoutRoom(const Picture& p) {
  return static_cast<std::size_t>(1 + p.integerPositions + kOverflowSlack + 1 + p.decimalPositions);
}

// The layout's one statement of its steps, for a number of `n` digits before
// the point (0 for a magnitude below one) whose integer width fits the picture
// with the slack: leading blanks, or "%" when it is a little too wide (callers'
// bulletins have always marked it so); the sign; a "0" before the point when
// there are no integer digits and a blank to spare; the integer digits with
// their commas; the point and the decimals. `digitAt(power)` gives the digit
// standing for ten to the power `power`, from n - 1 down to -decimalPositions.
// Writes from `out` (room for LayoutRoom(p)) and gives the end.
template <typename DigitAt>
char* PutLayout(char* out, const Picture& p, bool negative, int n, const DigitAt& digitAt) {
  const int width = IntegerWidth(n, p.hasComma) + (negative ? 1 : 0);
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
    *out++ = digitAt(power);
    if (p.hasComma && power > 0 && power % kCommaGroup == 0) {
      *out++ = ',';
    }
  }
  if (p.hasPoint) {
    *out++ = '.';
    for (int place = 1; place <= p.decimalPositions; ++place) {
      *out++ = digitAt(-place);
    }
  }
  return out;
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
// The fast path's room on the stack (LayoutRoom of a picture of 74 positions),
// far more than any picture we print needs.
constexpr std::size_t kWholeRoom = 80;

// A whole number, which is what the counts on the progress screens and in the
// bulletins nearly always are: its digits go straight out, with no 16-digit form
// and no rounding, and its decimals are zeros. False, with `result` untouched,
// when the number needs the exponent layout, which the general path makes, or
// the picture is wider than the room.
bool WholeInPicture(std::string& result, const Picture& p, std::uint64_t whole, bool negative) {
  char digits[DigitString::kCapacity];
  const int n =
      whole == 0 ? 0 : PutWholeDigits(digits, whole);  // zero has no digit before the point
  if (NeedsExponent(p, n, negative) || LayoutRoom(p) > kWholeRoom) {
    return false;
  }
  char text[kWholeRoom];
  const char* end = PutLayout(text, p, negative, n,
                              [&](int power) { return power >= 0 ? digits[n - 1 - power] : '0'; });
  result.assign(text, static_cast<std::size_t>(end - text));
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
  if (NeedsExponent(p, n, negative)) {
    return ExponentLayout(form, negative, p, kind);
  }
  std::string out(LayoutRoom(p), ' ');
  const char* end =
      PutLayout(out.data(), p, negative, n, [&](int power) { return DigitAt(s, power); });
  out.resize(static_cast<std::size_t>(end - out.data()));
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
