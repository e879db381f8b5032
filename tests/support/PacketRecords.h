#pragma once
// A packet file read back as its records: type and bytes, in order.

#include <string>
#include <utility>
#include <vector>

#include "include/stream.h"
#include "include/xpacket.h"

namespace korvane_test {

using PacketRecord = std::pair<Windows::PACKET_TYPES, std::string>;

// Empty when the file cannot be read as a packet.
inline std::vector<PacketRecord> packetRecords(const std::string& path)
{
    std::vector<PacketRecord> out;
    Windows::XFileStream file;
    Windows::XPacket packet;
    if (!file.Open(path.c_str(), Windows::XFS_READ) || !packet.UnpackFromStream(&file))
        return out;
    Windows::PACKET_TYPES type;
    std::vector<char> buffer(8 * 1024 * 1024);
    while (packet.GetTopDataType(&type)) {
        int len = 0;
        if (!packet.UnpackData(type, buffer.data(), static_cast<int>(buffer.size()), &len))
            break;
        out.emplace_back(type, std::string(buffer.data(), static_cast<size_t>(len)));
    }
    return out;
}

} // namespace korvane_test
