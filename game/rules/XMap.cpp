/*
 * Opens a map file by plain name, checks its header of four words and hands out streams placed on
 * its sections. Assign has to succeed first: it fills path and header, and the stream getters and
 * ReadPicture depend on both. The file is opened anew for each request, always through OpenAt once
 * the header has been read.
 */
#include "game/rules/XMap.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Shared/Elements/QVAssert.h"
#include "include/XByteReader.h"
#include "include/XSmartLog.h"
#include "include/helpers.h"
#include "include/stream.h"

namespace Windows {

namespace {

const char MAPS_FOLDER[] = ".\\maps\\";
const int HEADER_SIZE = 16;

} // namespace

XMap::XMap() : header{}, path{}
{
}

bool XMap::IsValidMapName(const char* name)
{
    if (!name || !*name)
        return false;
    // The folder prefix takes 7 characters, so a name must be shorter than 260 - 7 = 253. The
    // longest accepted, 252, fills path exactly with its terminator, and snprintf in Assign never
    // cuts a name.
    if (std::strlen(name) >= PATH_SIZE - (sizeof MAPS_FOLDER - 1))
        return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

bool XMap::Assign(const char* name)
{
    std::memset(header, 0, sizeof header);
    path[0] = 0;
    if (!IsValidMapName(name)) {
        XSmartLog::WriteError("Map name '%s' refused: not a plain file name", name ? name : "");
        return false;
    }
    std::snprintf(path, sizeof path, "%s%s", MAPS_FOLDER, name);
    XFileStream file;
    if (!file.Open(path, XFS_READ)) {
        XSmartLog::WriteError("Can't open the map file '%s'", path);
        return false;
    }
    unsigned char bytes[HEADER_SIZE];
    if (!file.Read(bytes, HEADER_SIZE)) {
        XSmartLog::WriteError("Map file '%s': the header is cut short", path);
        return false;
    }
    int read[HDR_WORDS];
    XByteReader in(bytes, sizeof bytes);
    for (int i = 0; i < HDR_WORDS; ++i)
        in.I32(read[i]);
    const int size = file.Size();
    // The first word is not interpreted, so it is not checked. An offset equal to the file size
    // passes, as an empty section at the end.
    for (int i = HDR_PICTURE; i < HDR_WORDS; ++i) {
        if (read[i] < HEADER_SIZE || read[i] > size) {
            XSmartLog::WriteError("Map file '%s': section offset %d lies outside the file", path,
                                  read[i]);
            return false;
        }
    }
    // Copied only after every check, so a failed Assign leaves the header zeroed.
    std::memcpy(header, read, sizeof header);
    return true;
}

XFileStream* XMap::OpenAt(int offset)
{
    XFileStream* stream = new XFileStream();
    if (!stream->Open(path, XFS_READ) || stream->Seek(offset, SM_BEGIN) != 0) {
        XSmartLog::WriteError("Can't open the map file '%s' at offset %d", path, offset);
        delete stream;
        return nullptr;
    }
    return stream;
}

XFileStream* XMap::GetLogicMapStream()
{
    return OpenAt(header[HDR_LOGIC]);
}

XFileStream* XMap::GetPhysicMapStream()
{
    return OpenAt(header[HDR_TERRAIN]);
}

bool XMap::ReadPicture(std::vector<char>& buffer)
{
    // Negative sizes wrap to huge ones and are refused with them.
    const unsigned size = (unsigned)header[HDR_LOGIC] - (unsigned)header[HDR_PICTURE];
    if (size > MAX_PICTURE_SIZE) {
        QV_assert_failed("img_size <= buf.size()", "map", __LINE__);
        XSmartLog::WriteError("Map file '%s': the picture section (%u bytes) is too large", path,
                              size);
        return false;
    }
    XFileStream* stream = OpenAt(header[HDR_PICTURE]);
    if (!stream)
        return false;
    buffer.resize(size);
    // An empty picture section counts as a failure and is never read.
    const bool ok = size > 0 && stream->Read(buffer.data(), (int)size);
    delete stream;
    if (!ok)
        XSmartLog::WriteError("Map file '%s': can't read the picture", path);
    return ok;
}

} // namespace Windows
