#pragma once
// Reads the blob list of a server save ([{"name":"UserData","data":{...}}, ...]) into a dictionary
// from blob name to the JSON text of its data.
//
// White space is removed only outside string values, and objects are split by braces outside
// strings, so texts inside the data (a reward "1.5 B", a name with "{") stay exactly as sent.
// Number texts are kept as the server wrote them.
#include <string>
#include <string_view>

#include "engine/io/json.h"
#include "framework/json/blob_dictionary.h"

namespace game {

class JsonSaveGameConverter {
  public:
    /// In the order of the list: the save's text and hash depend on it.
    using Blobs = BlobDictionary;

    /// The blobs of a JSON list text. null gives no blobs. Throws engine::json::ParseError for
    /// malformed text and engine::json::TypeError when the value is not a list of objects with a
    /// "name" text and a "data" member. A name given twice keeps its first place and its last data.
    static Blobs Read(std::string_view jsonText);
    /// The same for an already parsed value (data texts are written compactly from the value).
    static Blobs ReadValue(const engine::json::Json& value);
    /// The plain dictionary form used for writing: {"name": "data text", ...}.
    static engine::json::Json Write(const Blobs& blobs);

    /// text without the blanks, tabs and line breaks that lie outside string values.
    static std::string StripWhiteSpaceOutsideStrings(std::string_view text);
};

}  // namespace game
