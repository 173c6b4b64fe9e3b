#pragma once
// Writes the media files that an entry refers to into a media folder and answers the entry
// with each reference pointing at the written file.
//
// An element that refers to a media file carries the file's name in its attribute
// "multimedia". The file is written into the folder (made when needed) under that name with any
// folder part removed, so nothing is written outside the folder; an existing file of the name
// is replaced, through a temporary file and a rename, so a link standing in its place is
// replaced rather than followed. The element's text becomes the media folder's own name and the
// file name ("media_Glossary/apple.png"): the path of the file from the folder that holds the
// media folder, which is where the export file lies. An entry without references comes back
// unchanged and makes no folder; a text in which the name "multimedia" does not occur comes back
// as it is without being parsed.

#include <string>
#include <string_view>

namespace lxproduct {

class CQ_TermbaseStore;

// Raises CQ_KernelError: invalid argument for an entry that names "multimedia" but is not XML,
// or for a reference that names no file or a file the termbase does not hold; failure when the
// folder or a file cannot be written.
std::u16string co_ExportMedia(std::u16string_view entryXml, std::u16string_view mediaFolder,
                              CQ_TermbaseStore& store);

// The file name of a media reference without any folder part (either separator), or empty when
// the reference names no file ("", ".", "..", "dir/").
std::string co_MediaFileName(std::string_view reference);

}  // namespace lxproduct
