/*
 * Builds the --json output lines with nlohmann's ordered_json, so keys come out in the order they
 * are set. It makes one object per photo, one per run notice and a closing counts object. Each
 * builder catches any std::exception and returns an empty string, so a failure costs that line
 * rather than ending the run. lineOf turns each object into its text and adds the line break.
 */
#include "cli/json_lines.h"

#include <exception>

#include "batch/batch_driver.h"
#include "cli/reason_codes.h"

#include <nlohmann/json.hpp>

namespace kov {

namespace {

using Json = nlohmann::ordered_json;

// An empty text becomes JSON null rather than "", so a reader has only null to test for.
Json textOrNull(std::string_view text) {
  return text.empty() ? Json(nullptr) : Json(std::string(text));
}

std::string lineOf(const Json& object) {
  // A file name need not be UTF-8: its stray bytes are replaced rather than refused.
  return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string jsonLine(const PhotoLine& line) {
  try {
    Json object;
    // photo and status are always written as strings, even when empty, unlike the nullable fields
    // below.
    object["photo"] = std::string(line.photo);
    object["output"] = textOrNull(line.output);
    object["status"] = std::string(line.status);
    object["reason"] = textOrNull(line.reason);
    object["message"] = textOrNull(line.message);
    if (line.notices) {
      Json notices = Json::array();
      // Each notice is written as its stable code plus its text; an empty vector still gives
      // "notices": [].
      for (const PhotoNote& note : *line.notices) {
        Json notice;
        notice["code"] = std::string(noticeCode(note.kind));
        notice["message"] = noticeText(note);
        notices.push_back(std::move(notice));
      }
      object["notices"] = std::move(notices);
    }
    if (line.milliseconds) object["ms"] = *line.milliseconds;
    return lineOf(object);
  } catch (const std::exception&) {
    return {};
  }
}

std::string jsonNoticeLine(const RunNotice& notice) {
  try {
    Json inner;
    inner["code"] = std::string(notice.code);
    inner["message"] = std::string(notice.message);
    inner["path"] = textOrNull(notice.path);
    if (notice.count) inner["count"] = *notice.count;
    Json object;
    object["notice"] = std::move(inner);
    return lineOf(object);
  } catch (const std::exception&) {
    return {};
  }
}

std::string jsonCountsLine(const RunCounts& counts, bool interrupted) {
  try {
    Json object;
    Json numbers;
    numbers["saved"] = counts.saved;
    numbers["skipped"] = counts.skipped;
    // RunCounts' errors field is written under the key "failed".
    numbers["failed"] = counts.errors;
    object["counts"] = std::move(numbers);
    object["interrupted"] = interrupted;
    return lineOf(object);
  } catch (const std::exception&) {
    return {};
  }
}

std::string jsonCountsLine(const std::vector<std::pair<std::string_view, int>>& counts) {
  try {
    // Json::object() makes "counts" an empty {} rather than null when the list is empty.
    Json numbers = Json::object();
    // Keys keep the order given; a repeated name overwrites the earlier value at its first
    // position.
    for (const auto& [name, count] : counts) numbers[std::string(name)] = count;
    Json object;
    object["counts"] = std::move(numbers);
    return lineOf(object);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace kov
