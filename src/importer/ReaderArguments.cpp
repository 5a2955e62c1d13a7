/*
 * Walks the argument list once and fills a Request, stopping with an English message at the first
 * argument it cannot accept. Options may stand before or after the file name, and a repeated
 * option that takes one value keeps the last one. A request is fit for use only after a true
 * result, since a failure leaves it partly filled.
 */
#include "importer/ReaderArguments.h"

#include <charconv>

namespace importer::mdbdump {

namespace {

bool toInt(const std::string &text, int min, int max, int *value)
{
    const char *end = text.data() + text.size();
    // from_chars takes neither leading spaces nor a plus sign, and ptr == end refuses trailing
    // characters: "1251" passes, "1251x" does not.
    const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return !text.empty() && ec == std::errc() && ptr == end && *value >= min && *value <= max;
}

} // namespace

bool parseArguments(const std::vector<std::string> &args, Request *request, std::string *error)
{
    *request = Request{};
    bool havePath = false;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // An empty argument counts as the file name here and is refused after the loop, while a
        // lone "-" is treated as an unknown option.
        if (optionsEnded || a.empty() || a[0] != '-') {
            if (havePath) {
                *error = "more than one file given: " + a;
                return false;
            }
            request->path = a;
            havePath = true;
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--probe") {
            request->probe = true;
            continue;
        }
        if (a != "--code-page" && a != "--sample-table" && a != "--sample-list-column" && a != "--table") {
            *error = "unknown option " + a;
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = a + " needs a value";
            return false;
        }
        // The next argument is taken as the value even if it begins with a dash; ++i keeps the
        // loop from reading it again as an option.
        const std::string &value = args[++i];
        if (a == "--code-page") {
            if (!toInt(value, 0, 65535, &request->codePage)) {
                *error = "--code-page: not a code page: " + value;
                return false;
            }
        } else if (a == "--sample-table") {
            request->sampleTables.push_back(value);
        } else if (a == "--sample-list-column") {
            request->sampleListColumn = value;
        } else {
            int position = 0;
            // The upper limit, 1073741824, still fits in an int.
            if (!toInt(value, 0, 1 << 30, &position)) {
                *error = "--table: not a table position: " + value;
                return false;
            }
            request->tables.push_back(position);
        }
    }
    if (!havePath || request->path.empty()) {
        *error = "no file given";
        return false;
    }
    return true;
}

} // namespace importer::mdbdump
