#pragma once
// The layout of a termbase file (SQLite, UTF-16 text).
//
//   termbase       key/value: "name", "format", "definition" (the termbase definition XML)
//   indexes        one row per index: name, locale, and the collation version of its sort keys
//   index_terms    (index, sort key, term, concept id), primary key in that order: the locale's
//                  order is the byte order of the ICU sort keys, and equal keys keep the terms
//                  and concepts apart, so every (term, concept id) has one place to continue from
//   entries        entry number -> entry XML in the entry format, the numbers also in an index
//   entry_classes  identifier -> name
//   filters        identifier -> name and definition (an XPath 1.0 condition)
//   media          file name -> bytes

namespace lxproduct {

inline constexpr const char* g_pszTermbaseFormat = "1";

inline constexpr const char* g_pszTermbaseSchema = R"sql(
PRAGMA encoding = 'UTF-16le';
CREATE TABLE termbase (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE indexes (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    locale TEXT NOT NULL,
    collation TEXT NOT NULL);
CREATE TABLE index_terms (
    index_id INTEGER NOT NULL REFERENCES indexes(id),
    sort_key BLOB NOT NULL,
    term TEXT NOT NULL,
    concept_id INTEGER NOT NULL,
    PRIMARY KEY (index_id, sort_key, term, concept_id)) WITHOUT ROWID;
CREATE TABLE entries (id INTEGER PRIMARY KEY, xml TEXT NOT NULL);
-- The entry numbers alone: counting the entries and reading a batch's numbers read a few pages
-- of it instead of every page of the entries' texts (a termbase made without it reads those).
CREATE INDEX entry_numbers ON entries (id);
CREATE TABLE entry_classes (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE filters (id INTEGER PRIMARY KEY, name TEXT NOT NULL, definition TEXT NOT NULL);
CREATE TABLE media (name TEXT PRIMARY KEY, data BLOB NOT NULL);
)sql";

}  // namespace lxproduct
