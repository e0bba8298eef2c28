#pragma once
// The translation table of the user-visible texts: "translations.sil" with
// its "languages.ini", both shipped in the program folder. A text is looked
// up by its id ("IDS_1129"), optionally scoped by a form's class name; an id
// the table does not know shows as its own name.
//
// "translations.sil": "[Language]" lines start a language's texts, each
// further line is "<id>=<text>" (\n \r \t \\ escapes; nothing trimmed), "#"
// starts a comment line. "languages.ini": [Languages] lists the languages,
// [Current] Language names the one shown (else the first listed).
#include <map>
#include <string>
#include <vector>

namespace ondo {

inline constexpr const char* kTranslationsFileName = "translations.sil";
inline constexpr const char* kLanguagesFileName = "languages.ini";

class TTranslationTable {
 public:
  // Reads both files; false with a reason when either is missing or holds no
  // language. The table is left as it was then.
  bool Load(const std::string& translationsPath, const std::string& languagesPath, std::string* error = nullptr);
  // The program folder's two files.
  bool LoadFromFolder(const std::string& folder, std::string* error = nullptr);

  bool Loaded() const { return !texts_.empty(); }
  const std::vector<std::string>& Languages() const { return languages_; }
  const std::string& Language() const { return language_; }
  bool SetLanguage(const std::string& language);

  // The text of `id` in the current language ("form.id" first when a form is
  // given); the id itself when there is none.
  std::string Text(const std::string& id, const std::string& form = "") const;
  bool Has(const std::string& id) const;

 private:
  std::map<std::string, std::map<std::string, std::string>> texts_;  // language -> id -> text
  std::vector<std::string> languages_;
  std::string language_;
};

// The program's table.
TTranslationTable& Translations();
// Translations().Text(id, form).
std::string Translate(const std::string& id, const std::string& form = "");
// The text with its first "%s" replaced by `value` (unchanged without one).
std::string FillPlaceholder(std::string text, const std::string& value);

}  // namespace ondo
