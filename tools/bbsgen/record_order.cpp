#include "record_order.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"

namespace bbsgen {

namespace {

namespace fs = std::filesystem;
namespace le = podium::little_endian;
using namespace podium::layout;

std::vector<std::uint8_t> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error(path.string() + " is missing: rearrange a BBS that bbsgen wrote");
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWhole(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const fs::path temporary = path.string() + ".bbsgen-new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      throw std::runtime_error("cannot write " + temporary.string());
    }
  }
  fs::rename(temporary, path);
}

// The records of a file: `count` of `length` bytes from `first`.
struct Shape {
  std::size_t first;
  std::size_t length;
  std::size_t count;
};

// The file's records in the order of `keep` (record indexes from 0).
std::vector<std::uint8_t> Reordered(const std::vector<std::uint8_t>& bytes, const Shape& shape,
                                    const std::vector<std::size_t>& keep) {
  std::vector<std::uint8_t> out(bytes.begin(),
                                bytes.begin() + static_cast<std::ptrdiff_t>(shape.first));
  for (std::size_t k : keep) {
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(shape.first + k * shape.length);
    out.insert(out.end(), at, at + static_cast<std::ptrdiff_t>(shape.length));
  }
  const std::size_t tail = shape.first + shape.count * shape.length;
  out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(tail), bytes.end());
  return out;
}

}  // namespace

void RearrangeBbs(const std::string& dir, Rearrangement how) {
  const fs::path usersPath = fs::path(dir) / "USERS";
  const fs::path infoPath = fs::path(dir) / "USERS.INF";
  const std::vector<std::uint8_t> users = ReadWhole(usersPath);
  const std::vector<std::uint8_t> info = ReadWhole(infoPath);
  if (info.size() < kInfoHeaderLength) {
    throw std::runtime_error(infoPath.string() + " has no header");
  }
  const std::int16_t tpas = le::LoadI16(info, kTpaCountOffset);
  const std::int32_t length = le::LoadI32(info, kRecordLengthOffset);
  if (tpas < 0 || tpas > kLargestTpaCount || length < InfoBlockLength(tpas)) {
    throw std::runtime_error(infoPath.string() + ": its header holds no user records to rearrange");
  }
  const std::size_t infoFirst =
      kInfoHeaderLength + kTpaSectionLength * static_cast<std::size_t>(tpas);
  const Shape usersShape{0, kUsersRecordLength, users.size() / kUsersRecordLength};
  const auto infoLength = static_cast<std::size_t>(length);
  const Shape infoShape{infoFirst, infoLength,
                        info.size() < infoFirst ? 0 : (info.size() - infoFirst) / infoLength};
  std::vector<std::size_t> usersOrder;
  std::vector<std::size_t> infoOrder;
  if (how == Rearrangement::kReverse) {
    for (std::size_t k = usersShape.count; k-- > 0;) usersOrder.push_back(k);
    for (std::size_t k = infoShape.count; k-- > 0;) infoOrder.push_back(k);
  } else {
    const auto deleted = [&](std::size_t k) {
      return k < usersShape.count && users[k * kUsersRecordLength + kDeleteFlagOffset] == 'Y';
    };
    for (std::size_t k = 0; k < usersShape.count; ++k) {
      if (!deleted(k)) usersOrder.push_back(k);
    }
    for (std::size_t k = 0; k < infoShape.count; ++k) {
      if (!deleted(k)) infoOrder.push_back(k);
    }
  }
  WriteWhole(usersPath, Reordered(users, usersShape, usersOrder));
  WriteWhole(infoPath, Reordered(info, infoShape, infoOrder));
}

}  // namespace bbsgen
