#pragma once

#include <string>
#include <vector>

// The languages the user wants the programs' texts in, most wanted first, as language tags:
// the user's preferred UI languages, or where the system gives no list the user's UI
// language alone. Example: a Greek Windows with English added -> {"el-GR", "en-US"}.
std::vector<std::string> UserUiLanguages();
