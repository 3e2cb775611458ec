#include "framework/json/json_save_game_converter.h"

namespace game {
namespace {
using engine::json::Json;
using engine::json::TypeError;

// Walks compact, already validated JSON text and hands out the raw text of values.
struct Scanner {
    std::string_view s;
    std::size_t i = 0;

    std::string_view Value() {
        std::size_t start = i;
        Skip();
        return s.substr(start, i - start);
    }
    void Skip() {
        char c = s[i];
        if (c == '"') {
            SkipString();
        } else if (c == '{' || c == '[') {
            // braces and brackets inside strings do not count
            int depth = 0;
            do {
                char ch = s[i];
                if (ch == '"') {
                    SkipString();
                    continue;
                }
                if (ch == '{' || ch == '[') ++depth;
                if (ch == '}' || ch == ']') --depth;
                ++i;
            } while (depth > 0);
        } else {
            while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
        }
    }
    void SkipString() {
        ++i;  // opening quote
        while (s[i] != '"') i += s[i] == '\\' ? 2 : 1;
        ++i;
    }
};

std::string Where(std::size_t index) { return "blob " + std::to_string(index); }
}  // namespace

std::string JsonSaveGameConverter::StripWhiteSpaceOutsideStrings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            out.push_back(c);
            if (c == '\\' && i + 1 < text.size()) {
                out.push_back(text[++i]);
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '"') inString = true;
        out.push_back(c);
    }
    return out;
}

JsonSaveGameConverter::Blobs JsonSaveGameConverter::Read(std::string_view jsonText) {
    // The parser skips a leading byte-order mark but the scan below reads raw text; drop it here.
    if (jsonText.substr(0, 3) == "\xEF\xBB\xBF") jsonText.remove_prefix(3);
    // Checked as sent: stripping first would join tokens ("1 2", "tr ue") into valid text. In
    // valid JSON every blank outside a string lies between tokens, so stripping then changes
    // nothing the scan below reads.
    Json parsed = engine::json::Parse(jsonText);
    std::string compact = StripWhiteSpaceOutsideStrings(jsonText);
    Blobs blobs;
    if (parsed.is_null()) return blobs;
    if (!parsed.is_array())
        throw TypeError(std::string("save blobs: expected a list, got ") + engine::json::KindName(parsed));
    for (std::size_t n = 0; n < parsed.size(); ++n) {
        const Json& obj = parsed[n];
        if (!obj.is_object()) throw TypeError(Where(n) + ": expected an object, got " + engine::json::KindName(obj));
        const Json* name = engine::json::Find(obj, "name");
        if (!name || !name->is_string()) throw TypeError(Where(n) + ": \"name\" must be a text");
        if (!engine::json::Find(obj, "data")) throw TypeError(Where(n) + ": no \"data\" member");
    }
    // Second pass over the text itself: the data keeps its exact number and text forms.
    Scanner sc{compact};
    ++sc.i;  // [
    while (sc.s[sc.i] != ']') {
        ++sc.i;  // {
        std::string name;
        std::string data;
        while (sc.s[sc.i] != '}') {
            std::string key = engine::json::Parse(sc.Value()).get<std::string>();
            ++sc.i;  // :
            std::string_view value = sc.Value();
            if (key == "name") name = engine::json::Parse(value).get<std::string>();
            if (key == "data") data = std::string(value);
            if (sc.s[sc.i] == ',') ++sc.i;
        }
        ++sc.i;  // }
        blobs.Set(std::move(name), std::move(data));
        if (sc.s[sc.i] == ',') ++sc.i;
    }
    return blobs;
}

JsonSaveGameConverter::Blobs JsonSaveGameConverter::ReadValue(const Json& value) {
    return Read(engine::json::Dump(value));
}

Json JsonSaveGameConverter::Write(const Blobs& blobs) { return engine::json::Write(blobs); }

}  // namespace game
