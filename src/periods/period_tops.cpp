#include "periods/period_tops.h"

#include <string_view>

#include "numbers/clock_text.h"
#include "platform/message_path.h"

namespace podium {

namespace {

constexpr std::array<std::string_view, kPeriodCount> kPeriodNouns = {"week", "month", "year"};

constexpr std::string_view kHistoryLabel = "--history";

}  // namespace

std::optional<HistoryFile> OpenHistoryIfExists(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file = files.OpenReadIfExists(path);
  if (!file) {
    return std::nullopt;
  }
  return std::optional<HistoryFile>(std::in_place, std::move(file), path);
}

PeriodTops::PeriodTops(FileSystem& files, const PeriodOptions& options, const Settings& settings,
                       const CalendarDate& today,
                       const std::function<void(const std::string&)>& warn)
    : options_(options), topCount_(settings.topCount), today_(today), tables_(settings) {
  // First, so that a kept old history a killed run had set aside is back
  // before it is read, and a dead run's copy goes on a night that only reads.
  files.TidyDeadRunCopies(options_.history);
  found_ = OpenHistoryIfExists(files, options_.history);
  if (found_) closing_ = found_->closing();
  std::array<bool, kPeriodCount> asked{};
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    asked[p] = options_.asks(p);
    if (asked[p]) tables_.Make(p, settings.topCount);
  }
  plan_ = PlanHistory(found_ ? found_->header() : HistoryHeader{}, asked, today);
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].closesFrom != 0) {
      tables_.Make(kPeriodCount + p, static_cast<double>(kClosingPlaces));
    }
  }
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].clockSetBack) {
      const PeriodEntry& entry = found_->header().periods[p];
      const CalendarDate taken =
          found_->header().snapshots[static_cast<std::size_t>(entry.snapshot - 1)];
      warn(MessagePath(options_.history) + ": the " + std::string(kPeriodNouns[p]) +
           "'s counters were taken on " + ClockDate(taken) + ", after today (" + ClockDate(today) +
           "): the clock was set back; the " + std::string(kPeriodNouns[p]) +
           " begins again tonight");
    }
  }
  if (plan_.takesSnapshot) {
    out_ = files.BeginReplace(options_.history, kHistoryLabel);
    writer_.emplace(*out_, plan_.next);
  }
  HistoryFile* const found = found_ ? &*found_ : nullptr;
  HistoryWriter* const writer = writer_ ? &*writer_ : nullptr;
  info_.emplace(options_.history, plan_, found, writer, tables_, leftOut_);
  users_.emplace(options_.history, plan_, found, writer, tables_, leftOut_);
}

void PeriodTops::EndPasses() {
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (const int from = plan_.periods[p].closesFrom; from != 0) {
      ClosingTables& closed = closing_[p];
      closed.closed = true;
      closed.from = found_->header().snapshots[static_cast<std::size_t>(from - 1)];
      closed.to = today_;
      const RankTables& tables = *tables_.Tables(kPeriodCount + p);
      for (std::size_t t = 0; t < closed.tables.size(); ++t) {
        const RankTable& table = tables[static_cast<RankCategory>(t)];
        std::vector<ClosingPlace>& places = closed.tables[t];
        places.clear();
        for (int place = 0; place < table.places(); ++place) {
          const RankSlot& slot = table.slot(place);
          if (slot.valueText.empty()) break;
          places.push_back({slot.valueText, slot.nameText, slot.timeText, slot.dateText});
        }
      }
    }
    if (!options_.lastBulletins[p].empty()) {
      RankTables& last = lastTables_[p].emplace(topCount_);
      const ClosingTables& closed = closing_[p];
      for (std::size_t t = 0; t < closed.tables.size(); ++t) {
        RankTable& table = last[static_cast<RankCategory>(t)];
        for (const ClosingPlace& place : closed.tables[t]) {
          table.InsertCandidate(place.valueText, place.nameText, place.timeText, place.dateText);
        }
      }
    }
  }
}

std::vector<ReplacementFile*> PeriodTops::FinishHistory() {
  info_.reset();
  users_.reset();
  found_.reset();
  if (!writer_) {
    return {};
  }
  writer_->Finish(closing_);
  return {out_.get()};
}

}  // namespace podium
