/*
 * Builds the text of each progress field from its id and values, and answers how long that text is
 * or could be while formatting as few numbers as it can. Render writes the text and TextLength
 * gives its exact length, so the two must add up the same pieces for each id. LongestText gives a
 * length at or above the exact one, and Measure pairs it with the ranges of figures that keep the
 * same width. NoShorter tells whether one value's text is at least as long as another's, trying
 * digit counts before falling back on TextLength. No method here keeps anything between calls.
 */
#include "run/progress_fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "numbers/digit_string.h"
#include "numbers/number_text.h"
#include "numbers/picture_format.h"
#include "run/console_screens.h"
#include "run/title_banner.h"

namespace podium {

namespace {

constexpr std::string_view kInfoRecordLead =
    "Press ESCape To Abort!                     Getting Record: ";
constexpr std::string_view kInfoMemoryLead = "        Memory: ";
constexpr std::string_view kInfoUserLead = "User      : ";
constexpr std::string_view kMessagesReadLead = "Msgs Read : ";
// Must stay as long as kMessagesReadLead: both length methods measure that one for either message
// field.
constexpr std::string_view kMessagesLeftLead = "Msgs Left : ";
constexpr std::string_view kComparingLead = "Comparing : ";
constexpr std::string_view kUsersMemoryLead = kUsersProgressBefore;
constexpr std::string_view kUsersMemoryMiddle = kUsersProgressMiddle;
constexpr std::string_view kUsersMemoryEnd = kUsersProgressAfter;
constexpr std::string_view kUsersRecordLead = "Searching Record: ";
constexpr std::string_view kUsersRecordMiddle = " Records Remaining: ";
constexpr std::string_view kPrintingLead = "Printing : ";
// Seven characters with the comma; kPictureWidth must change along with it.
constexpr std::string_view kMessagesPicture = "###,###";

int Size(std::string_view text) { return static_cast<int>(text.size()); }

// A number on its own: its text and one blank.
int PlainLength(double value, NumberKind kind) {
  // The one added here is the blank after the number; a sign's place is already part of the number
  // text.
  return static_cast<int>(NumberToText(value, kind).size()) + 1;
}

// The digits of a whole magnitude below 10^16.
int DigitCount(double whole) { return WholeDigitCount(static_cast<std::uint64_t>(whole)); }

// The most digits a whole number shows before its kind turns to exponent form.
constexpr int kMostWholeDigits = 16;

// PlainLength or more, without counting digits where the number is whole;
// throws as the text would.
int PlainBound(double value, NumberKind kind) {
  // One place for the sign, sixteen for digits and one for the blank after: 18 for a whole number,
  // whether it is 5 or 5,000,000. Other numbers have no such simple bound, so their text is made
  // and measured.
  return IsShownWhole(value, kind) ? 1 + kMostWholeDigits + 1 : PlainLength(value, kind);
}

// Whether next's plain number is at least as long as pending's.
bool PlainNoShorter(double pending, double next, NumberKind kind) {
  // Digit counts settle the length only if both numbers are shown as whole digits; a fraction or
  // an exponent form on either side needs both texts.
  if (IsShownWhole(pending, kind) && IsShownWhole(next, kind)) {
    const double p = std::fabs(pending);
    const double n = std::fabs(next);
    // A magnitude at least as large cannot have fewer digits, so digits are counted only when the
    // number shrank. From 1200 to 1199 both have four and the answer is yes; from 1000 to 999 one
    // is lost and the answer is no.
    return n >= p || DigitCount(n) >= DigitCount(p);
  }
  return PlainLength(next, kind) >= PlainLength(pending, kind);
}

// The widest "###,###" count that fills the picture without a mark.
constexpr double kFullPicture = 999999;

bool FillsPicture(double value) {
  // Negatives, fractions and counts from 1,000,000 up are refused here, so their length is taken
  // from the formatted text.
  return value >= 0 && value <= kFullPicture && IsWholeMagnitude(value);
}

constexpr int kPictureWidth = 7;

// The "###,###" text's exact length, made for the counts that do not fill it.
int PictureLength(double value) {
  return static_cast<int>(PictureFormat(kMessagesPicture, value, NumberKind::kSingle).size());
}

void AppendPlain(std::string& out, double value, NumberKind kind) {
  // Must add as many characters as PlainLength counts for the same value and kind, or TextLength
  // would no longer match Render.
  out.append(PlainNumber(value, kind));
}

}  // namespace


namespace {

// Whole numbers from low up to high whose plain numbers are as long as that of
// `value`: those with as many digits, below the kind's exponent form. None for
// a value that is not such a number, or is negative.
void SameDigits(double value, NumberKind kind, double& low, double& high) {
  // Equal ends make an empty range, which is what the early return leaves behind. The high end is
  // exclusive.
  low = 0;
  high = 0;
  if (!IsShownWhole(value, kind) || value < 0) {
    return;
  }
  static constexpr double kPowers[] = {1,   1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                       1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
  const int digits = DigitCount(value);
  // 1234 has four digits, giving 1000 up to but not including 10000. One digit starts at 0 instead
  // of 1, so that 0 shares the range of 1 to 9.
  low = digits == 1 ? 0 : kPowers[digits - 1];
  // Sixteen digits use the table's last entry. The kind's own limit may end the range earlier,
  // because past it the number is no longer shown as plain digits.
  high = std::min(kPowers[digits], ShownWholeLimit(kind));
}

// The figure a field does not use is always 0.
void Unused(double& low, double& high) {
  // The range holds just 0 among whole numbers, so an unused figure falls inside it, whereas an
  // empty range would match nothing.
  low = 0;
  high = 1;
}

}  // namespace

// The ranges speak for the figures alone. Where a field also shows text, as the users memory field
// does, that text's length counts in the longest length but is not covered by any range.
FieldMeasure ProgressFieldRenderer::Measure(int id, const FieldValue& value) {
  FieldMeasure measure;
  measure.longest = LongestText(id, value);
  Unused(measure.firstLow, measure.firstHigh);
  Unused(measure.secondLow, measure.secondHigh);
  switch (id) {
    case kInfoRecordField:
    case kPrintingField:
      SameDigits(value.first, NumberKind::kSingle, measure.firstLow, measure.firstHigh);
      break;
    case kInfoMemoryField:
    case kUsersMemoryField:
      SameDigits(value.first, NumberKind::kDouble, measure.firstLow, measure.firstHigh);
      break;
    case kComparingField:
      SameDigits(value.first, NumberKind::kInteger, measure.firstLow, measure.firstHigh);
      break;
    case kUsersRecordField:
      SameDigits(value.first, NumberKind::kSingle, measure.firstLow, measure.firstHigh);
      SameDigits(value.second, NumberKind::kSingle, measure.secondLow, measure.secondHigh);
      break;
    case kMessagesReadField:
    case kMessagesLeftField:
      // Every count that fills the picture without its mark is as wide.
      if (FillsPicture(value.first)) {
        measure.firstLow = 0;
        // One past the largest count, as the high end is exclusive: 999,999 still belongs.
        measure.firstHigh = kFullPicture + 1;
      } else {
        // An empty range: a count that does not fit the picture says nothing about the width of
        // other counts.
        measure.firstLow = 0;
        measure.firstHigh = 0;
      }
      break;
    default:
      break;
  }
  return measure;
}

// An upper bound, not the exact length: the comparing field with a whole number gives 12 + 18 = 30
// however few digits it has. Message counts that fit the picture give an exact 12 + 7 = 19.
int ProgressFieldRenderer::LongestText(int id, const FieldValue& value) const {
  switch (id) {
    case kInfoRecordField:
      return Size(kInfoRecordLead) + PlainBound(value.first, NumberKind::kSingle);
    case kInfoMemoryField:
      return Size(kTitleBanner) + Size(kInfoMemoryLead) +
             PlainBound(value.first, NumberKind::kDouble) + 1;
    case kMessagesReadField:
    case kMessagesLeftField:
      return Size(kMessagesReadLead) +
             (FillsPicture(value.first)
                  ? kPictureWidth
                  : PictureLength(value.first));
    case kComparingField:
      return Size(kComparingLead) + PlainBound(value.first, NumberKind::kInteger);
    case kUsersMemoryField:
      return Size(kUsersMemoryLead) + Size(value.text) + Size(kUsersMemoryMiddle) +
             PlainBound(value.first, NumberKind::kDouble) + Size(kUsersMemoryEnd);
    case kUsersRecordField:
      return Size(kUsersRecordLead) + PlainBound(value.first, NumberKind::kSingle) +
             Size(kUsersRecordMiddle) + PlainBound(value.second, NumberKind::kSingle);
    case kPrintingField:
      return Size(kPrintingLead) + PlainBound(value.first, NumberKind::kSingle);
    default:
      // The remaining fields show no figure, so their exact length costs no number formatting.
      return TextLength(id, value);
  }
}

bool ProgressFieldRenderer::PictureNoShorter(double pending, double next) const {
  if (FillsPicture(pending) && FillsPicture(next)) {
    // Small counts are padded to the picture's width, so going from 12,000 to 5 does not shorten
    // the text.
    return true;
  }
  return PictureLength(next) >=
         PictureLength(pending);
}

bool ProgressFieldRenderer::NoShorter(int id, const FieldValue& pending, const FieldValue& next) {
  switch (id) {
    case kInfoRecordField:
    case kPrintingField:
      return PlainNoShorter(pending.first, next.first, NumberKind::kSingle);
    case kInfoMemoryField:
      return PlainNoShorter(pending.first, next.first, NumberKind::kDouble);
    case kMessagesReadField:
    case kMessagesLeftField:
      return PictureNoShorter(pending.first, next.first);
    case kComparingField:
      return PlainNoShorter(pending.first, next.first, NumberKind::kInteger);
    case kUsersRecordField:
      // Two figures: the first growing as fast as the second shrinks keeps the
      // length too, so only both together are decided cheaply.
      if (PlainNoShorter(pending.first, next.first, NumberKind::kSingle) &&
          PlainNoShorter(pending.second, next.second, NumberKind::kSingle)) {
        return true;
      }
      break;
    case kUsersMemoryField:
      if (next.text.size() >= pending.text.size() &&
          PlainNoShorter(pending.first, next.first, NumberKind::kDouble)) {
        return true;
      }
      // Longer text may make up for a shorter number, or the reverse, so a failed test here does
      // not yet mean the field got shorter.
      break;
    default:
      break;
  }
  // The exact answer for whatever was not settled above. Records 9 and 100 followed by 10 and 99
  // arrive here: one digit gained and one lost leave the length equal, so the result is true.
  return TextLength(id, next) >= TextLength(id, pending);
}

// Each case mirrors Render's case for the same id; a piece added to one must be added to the other
// and to LongestText.
int ProgressFieldRenderer::TextLength(int id, const FieldValue& value) const {
  switch (id) {
    case kInfoRecordField:
      return Size(kInfoRecordLead) + PlainLength(value.first, NumberKind::kSingle);
    case kInfoMemoryField:
      return Size(kTitleBanner) + Size(kInfoMemoryLead) +
             PlainLength(value.first, NumberKind::kDouble) + 1;
    case kInfoUserField:
      return Size(kInfoUserLead) + Size(value.text);
    case kMessagesReadField:
    case kMessagesLeftField:
      return Size(kMessagesReadLead) +
             PictureLength(value.first);
    case kComparingField:
      return Size(kComparingLead) + PlainLength(value.first, NumberKind::kInteger);
    case kUsersMemoryField:
      return Size(kUsersMemoryLead) + Size(value.text) + Size(kUsersMemoryMiddle) +
             PlainLength(value.first, NumberKind::kDouble) + Size(kUsersMemoryEnd);
    case kUsersRecordField:
      return Size(kUsersRecordLead) + PlainLength(value.first, NumberKind::kSingle) +
             Size(kUsersRecordMiddle) + PlainLength(value.second, NumberKind::kSingle);
    case kPrintingField:
      return Size(kPrintingLead) + PlainLength(value.first, NumberKind::kSingle);
    case kBannerField:
      return Size(kTitleBanner);
    case kSupportField:
      return Size(kSupportLine);
    default:  // the name and city
      return Size(value.text);
  }
}

void ProgressFieldRenderer::Render(int id, const FieldValue& value, std::string& out) {
  // Whatever the caller's string held is dropped first, so one string can serve for field after
  // field.
  out.clear();
  switch (id) {
    case kInfoRecordField:
      out.append(kInfoRecordLead);
      AppendPlain(out, value.first, NumberKind::kSingle);
      return;
    case kInfoMemoryField:
      out.append(kTitleBanner).append(kInfoMemoryLead);
      AppendPlain(out, value.first, NumberKind::kDouble);
      // This letter is the extra 1 in the field's sum in TextLength and LongestText.
      out.push_back('K');
      return;
    case kInfoUserField:
      out.append(kInfoUserLead).append(value.text);
      return;
    case kMessagesReadField:
    case kMessagesLeftField:
      // The two message fields differ in this lead alone.
      out.append(id == kMessagesReadField ? kMessagesReadLead : kMessagesLeftLead);
      out.append(PictureFormat(kMessagesPicture, value.first, NumberKind::kSingle));
      return;
    case kComparingField:
      out.append(kComparingLead);
      AppendPlain(out, value.first, NumberKind::kInteger);
      return;
    case kUsersMemoryField:
      out.append(kUsersMemoryLead).append(value.text).append(kUsersMemoryMiddle);
      AppendPlain(out, value.first, NumberKind::kDouble);
      out.append(kUsersMemoryEnd);
      return;
    case kUsersRecordField:
      out.append(kUsersRecordLead);
      AppendPlain(out, value.first, NumberKind::kSingle);
      out.append(kUsersRecordMiddle);
      AppendPlain(out, value.second, NumberKind::kSingle);
      return;
    case kPrintingField:
      out.append(kPrintingLead);
      AppendPlain(out, value.first, NumberKind::kSingle);
      return;
    case kBannerField:
      out.append(kTitleBanner);
      return;
    case kSupportField:
      out.append(kSupportLine);
      return;
    default:
      // An id without a case of its own is taken as plain text, just as TextLength measures it.
      out.append(value.text);
      return;
  }
}

}  // namespace podium
