#include "numbers/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numbers/digit_string.h"
#include "numbers/number_kind.h"

namespace podium {

namespace {

// Longest number text: sign, ".", up to 15 zeros and 16 digits; or sign,
// 16 digits, ".", exponent letter, sign and three exponent digits.
constexpr int kTextCapacity = 40;

// Significant digits shown, and the letter that opens the exponent.
struct KindLayout {
  int precision;
  char exponentLetter;
};

KindLayout LayoutOf(NumberKind kind) {
  return kind == NumberKind::kSingle ? KindLayout{7, 'E'} : KindLayout{16, 'D'};
}

// Whether the number text of this magnitude, already held as its kind holds it
// (ValueOfKind), is just its decimal digits. Unlike IsShownWhole, an integer's
// always is, -2^31 included, whose magnitude is at ShownWholeLimit.
bool IsHeldValueShownWhole(double magnitude, NumberKind kind) {
  return kind == NumberKind::kInteger || IsShownWhole(magnitude, kind);
}

class TextBuffer {
 public:
  void Put(char c) { text_[length_++] = c; }
  // The decimal digits of a whole number, without leading zeros.
  void PutWhole(std::uint64_t n) { length_ += PutWholeDigits(text_ + length_, n); }
  void PutDigits(const DigitString& s, int from, int to) {
    for (int i = from; i < to; ++i) {
      Put(s.digits[i]);
    }
  }
  void PutZeros(int n) {
    for (int i = 0; i < n; ++i) {
      Put('0');
    }
  }
  void PutExponent(int x) {
    Put(x < 0 ? '-' : '+');
    const int magnitude = std::abs(x);
    if (magnitude >= 100) {
      Put(static_cast<char>('0' + magnitude / 100));
    }
    Put(static_cast<char>('0' + magnitude / 10 % 10));
    Put(static_cast<char>('0' + magnitude % 10));
  }
  std::string_view View() const { return {text_, static_cast<std::size_t>(length_)}; }
  std::string Text() const { return std::string(View()); }

 private:
  char text_[kTextCapacity];
  int length_ = 0;
};

void PutMagnitude(TextBuffer& out, const DigitString& s, KindLayout layout) {
  const int k = s.count;
  const int q = s.PointPosition();
  const int p = layout.precision;
  if (s.exponent >= -p && s.exponent <= p && q <= p) {
    if (q >= 1) {
      out.PutDigits(s, 0, q < k ? q : k);
      if (k < q) {
        out.PutZeros(q - k);
      } else if (k > q) {
        out.Put('.');
        out.PutDigits(s, q, k);
      }
    } else {
      // No "0" before the point: callers' bulletins have always shown ".5".
      out.Put('.');
      out.PutZeros(-q);
      out.PutDigits(s, 0, k);
    }
    return;
  }
  out.Put(s.digits[0]);
  if (k > 1) {
    out.Put('.');
    out.PutDigits(s, 1, k);
  }
  out.Put(layout.exponentLetter);
  out.PutExponent(q - 1);
}

TextBuffer WriteNumberText(double value, NumberKind kind) {
  const double v = ValueOfKind(value, kind);
  const double magnitude = std::fabs(v);
  TextBuffer out;
  out.Put(v < 0 ? '-' : ' ');
  if (IsHeldValueShownWhole(magnitude, kind)) {
    out.PutWhole(static_cast<std::uint64_t>(magnitude));
    return out;
  }
  const KindLayout layout = LayoutOf(kind);
  DigitString s = SixteenDigitForm(magnitude);
  RoundDigits(s, layout.precision);
  PutMagnitude(out, s, layout);
  return out;
}

}  // namespace

std::string NumberToText(double value, NumberKind kind) {
  return WriteNumberText(value, kind).Text();
}

std::string PlainNumber(double value, NumberKind kind) {
  TextBuffer out = WriteNumberText(value, kind);
  out.Put(' ');
  return out.Text();
}

void AssignNumberText(std::string& text, double value, NumberKind kind) {
  text.assign(WriteNumberText(value, kind).View());
}

double NumberTextValueThroughText(double value, NumberKind kind) {
  const double v = ValueOfKind(value, kind);
  if (IsHeldValueShownWhole(std::fabs(v), kind)) {
    return v + 0.0;  // the text of -0 is " 0", which reads as +0
  }
  return TextToNumber(WriteNumberText(v, kind).View());
}

}  // namespace podium
