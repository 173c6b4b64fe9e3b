#pragma once

#include <string>

#include <basis/CQ_Codepage.h>
#include <basis/CQ_File.h>

// Reads a text file line by line. The file must be open for reading. On the first line the
// reader takes the whole rest of the file and decodes it in its code page (ec_Detect looks
// at the byte-order mark first), so it suits text files of moderate size such as header and
// footer texts.
class CQ_FileTextReader {
public:
    // bCloseFile: 1 lets v_Close (and the destructor) close the file as well, 0 leaves it open.
    CQ_FileTextReader(CQ_File& file, const CQ_Codepage& codepage, int bCloseFile);
    CQ_FileTextReader(const CQ_FileTextReader&) = delete;
    CQ_FileTextReader& operator=(const CQ_FileTextReader&) = delete;
    ~CQ_FileTextReader();

    // The next line without its end (LF, CR LF or CR); false, and the line emptied, when no
    // line is left. A last line without an end counts; an empty file has no line. A read
    // error throws CQ_FileException.
    bool b_ReadLine(CQ_UString& line);
    void v_Close();

private:
    void v_Load();

    CQ_File* m_pFile;
    CQ_Codepage m_codepage;
    bool m_bCloseFile;
    bool m_bLoaded = false;
    CQ_UString m_coText;
    std::size_t m_nPos = 0;
};
