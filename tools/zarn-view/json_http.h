#pragma once

#include <nlohmann/json.hpp>

namespace httplib {
struct Request;
struct Response;
}

namespace zarnview {

// Answers `status` with `body` as JSON, never cached. Invalid UTF-8 in texts
// is repaired rather than thrown on.
void sendJson(httplib::Response& res, int status, const nlohmann::json& body);

// The JSON object a control request carries. On a missing or malformed body,
// or one that is not an object, answers 400 with {"error": what is wrong}
// itself and returns false.
bool readJsonBody(const httplib::Request& req, httplib::Response& res, nlohmann::json& body);

}  // namespace zarnview
