#include <basis/CQ_FileTextReader.h>

CQ_FileTextReader::CQ_FileTextReader(CQ_File& file, const CQ_Codepage& codepage, int bCloseFile)
    : m_pFile(&file), m_codepage(codepage), m_bCloseFile(bCloseFile != 0) {}

CQ_FileTextReader::~CQ_FileTextReader() {
    v_Close();
}

void CQ_FileTextReader::v_Load() {
    // Set before reading, so a load that fails is not tried again.
    m_bLoaded = true;
    // A file whose opening failed has its error in the error manager already; it has no lines.
    if (!m_pFile || !m_pFile->b_IsOpen()) {
        return;
    }
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t n = m_pFile->vn_Read(chunk, sizeof chunk);
        if (n == 0) {
            break;
        }
        bytes.append(chunk, n);
    }
    m_coText = m_codepage.co_Decode(bytes);
}

bool CQ_FileTextReader::b_ReadLine(CQ_UString& line) {
    if (!m_bLoaded) {
        v_Load();
    }
    const std::u16string_view text = m_coText.vw_Get();
    // A line end at the very end opens no further line: "a\n" gives one line, not two.
    if (m_nPos >= text.size()) {
        line.v_Empty();
        return false;
    }
    std::size_t end = text.find_first_of(u"\r\n", m_nPos);
    if (end == std::u16string_view::npos) {
        end = text.size();
    }
    line.v_Set(text.substr(m_nPos, end - m_nPos));
    m_nPos = end;
    if (m_nPos < text.size()) {
        const bool crlf =
            text[m_nPos] == u'\r' && m_nPos + 1 < text.size() && text[m_nPos + 1] == u'\n';
        // For "a\r\nb" the first line ends at 1 and the next starts at 3; a lone CR or LF moves on
        // by one.
        m_nPos += crlf ? 2 : 1;
    }
    return true;
}

void CQ_FileTextReader::v_Close() {
    if (m_pFile && m_bCloseFile) {
        m_pFile->vv_Close();
    }
    m_pFile = nullptr;
    m_coText.v_Empty();
    m_nPos = 0;
    // Keeps a later b_ReadLine from loading again; it finds the empty text and answers false.
    m_bLoaded = true;
}
