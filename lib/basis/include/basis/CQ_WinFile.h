#pragma once

#include <vector>

#include <basis/CQ_File.h>

// A file of the file system. The path is UTF-16 and given to the system in UTF-8.
class CQ_WinFile : public CQ_File {
public:
    CQ_WinFile() = default;
    CQ_WinFile(const CQ_String& path, unsigned int nFlags) : CQ_File(path, nFlags) {}
    ~CQ_WinFile() override;

    void vv_Set(const CQ_String& path, unsigned int nFlags) override;
    void vv_Open(et_Access eAccess, et_Open eOpen, et_Share eShare, unsigned int uBuffered,
                 unsigned int uAttributes) override;
    bool b_IsOpen() const noexcept override { return m_nFd >= 0; }
    void vv_Write(const void* pBuffer, std::size_t nBytes) override;
    std::size_t vn_Read(void* pBuffer, std::size_t nBytes) override;
    void vv_Flush() override;
    void vv_Close() override;
    // Flushes and has the system put the file's data on the disk (fsync); throws
    // CQ_FileException when either fails.
    void v_Sync();

    // Whether the open file is a regular file (not a folder, device, FIFO or socket); false
    // when it is not open.
    bool b_IsRegularFile() const;
    // The size of the file in bytes; -1 (with the error recorded) when it cannot be told.
    long long n_GetSize() const;

private:
    static constexpr std::size_t snc_BufferSize = 64 * 1024;

    void v_WriteThrough(const char* p, std::size_t n);
    void v_Fail(const char* action, int nError) const;

    int m_nFd = -1;
    et_Access m_eAccess = ec_AccessNone;
    bool m_bBuffered = false;
    std::vector<char> m_buffer;
};
