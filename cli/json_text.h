// JSON strings for text that need not be UTF-8. File names on Linux are any
// bytes but '/' and NUL; JSON text is Unicode. A name that is valid UTF-8 is
// written as it is. In one that is not, each byte that is not part of a valid
// UTF-8 sequence is written as the escape \udcXX (XX its value, 80 to FF), the
// mapping Python calls "surrogateescape": os.fsencode() gives back the exact
// bytes. Readers that refuse lone surrogates take the raw bytes from a base64
// field given beside such a string.
#pragma once

#include <string>
#include <string_view>

namespace orvalo::cli {

bool IsUtf8(std::string_view text);

// The text as a quoted JSON string, escaped as above.
std::string JsonString(std::string_view text);

// The standard base64 alphabet, with padding.
std::string Base64(std::string_view bytes);

}  // namespace orvalo::cli
