/*
 * Writes JSON answers and reads JSON object request bodies; readJsonBody answers its own 400
 * through sendJson.
 */
#include "json_http.h"

#include <httplib.h>

namespace zarnview {

void sendJson(httplib::Response& res, int status, const nlohmann::json& body)
{
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // Indent -1 gives compact one-line output, and replace turns invalid UTF-8 into replacement
    // characters instead of throwing.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

bool readJsonBody(const httplib::Request& req, httplib::Response& res, nlohmann::json& body)
{
    std::string problem;
    // An empty or whitespace-only body counts as missing, not as a parse error.
    if (req.body.find_first_not_of(" \t\r\n") == std::string::npos) {
        problem = "the request needs a JSON object as its body";
    } else {
        try {
            body = nlohmann::json::parse(req.body);
            // A valid non-object is still stored in body, but the caller gets false.
            if (!body.is_object())
                problem = std::string("the body must be a JSON object, not ") + body.type_name();
        } catch (const nlohmann::json::parse_error& e) {
            // "[json.exception.parse_error.101] parse error at line 1, ...": the part after the tag.
            const std::string what = e.what();
            const std::size_t tag = what.find("] ");
            problem = "the body is not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2));
        }
    }
    if (problem.empty())
        return true;
    sendJson(res, 400, {{"error", problem}});
    return false;
}

}  // namespace zarnview
