#pragma once
// Who the main inscription of a sheet names: the network, as the program
// names it, the organisation, and the people who drew, checked and approved
// the drawings, from further lines of the data folder's network.txt:
//
//   Северных электросетей      the first line: the network, as always
//   Организация: Северные электросети
//   Разраб.: Иванов И. И.
//   Пров.: Петров П. П.
//   Т. контр.: Сидоров С. С.
//   Н. контр.: Кузнецова А. А.
//   Утв.: Смирнов В. В.
//
// Keys in either case, with or without blanks and the dot; the file in
// UTF-8 or code page 866. A role not named stays empty, for a pen. The
// organisation's box holds the nominative, which the first line (a genitive,
// after "электроподстанций") is not: it is the Организация line, or for the
// network the program names by itself "Тарвенская ПЭС", else empty.
#include <string>

#include "export/sheet.h"

enum SignatureRole { DRAWN_BY, CHECKED_BY, TECHNICAL_CONTROL, STANDARDS_CONTROL, APPROVED_BY };
constexpr int SIGNATURE_ROLES = 5;

struct DrawingNames {
    std::string network;                  // UTF-8, the name alone (genitive)
    std::string organisation;             // UTF-8, nominative; may be empty
    std::string people[SIGNATURE_ROLES];  // UTF-8, by SignatureRole
};

// The role a key names (its label as the inscription prints it), or -1.
int signatureRole(const std::string& keyUtf8);

// The inscription's label of a role: "Разраб." and so on.
const char* signatureLabel(int role);

// The names of network.txt's text (nullptr: no file), with the
// SUBSTATIONS_NETWORK setting before its first line as in the program.
DrawingNames drawingNamesOf(const char* variable, const std::string* fileText);

// The same, from the data folder's file and the environment.
DrawingNames drawingNamesOfFolder(const std::string& folder);

// The network's name alone, UTF-8, as the folder and the environment give it.
std::string networkNameOf(const std::string& folder);

// Fills a sheet's main inscription: the substation as the document's name
// and the scheme file and its date as the designation (unless they are
// set), the organisation, the people, the sheet's number of `sheets`, and
// the change rows from the scheme's history (none for an empty path).
void addInscription(TitleBlock& block, const DrawingNames& names, const std::string& schemePath,
                    int sheet, int sheets);

// A scheme's PDF information: the substation (or the scheme file) as its
// title, the network in its subject, the scheme file's date.
DocumentInfo schemeDocumentInfo(const TitleBlock& block, const DrawingNames& names,
                                const std::string& schemePath);
