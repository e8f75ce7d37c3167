#pragma once
// The system's code page 866 texts as UTF-8 for the exported files.
#include <string>
#include <string_view>

// The characters as the screen shows them: the code page's letters and
// lines, and for the control codes below 32 and 127 the pictures that the
// screen font draws for them (so a label never puts a control character into
// a file).
std::string shownTextUtf8(std::string_view cp866);

// `text` with &, <, > and " written as XML entities.
std::string xmlEscaped(std::string_view text);

// What a system error number means, in Russian for the common ones and in
// the system's words for the rest.
std::string systemErrorText(int error);
