#pragma once
// Data files that may be stored scrambled, so players cannot read or edit
// them at a glance. Plain and scrambled files can be mixed freely: Decode
// tells them apart by the header. This is obfuscation, not protection.
//
// Scrambled file, integers 32-bit little-endian:
//   0  "KORV"
//   4  noise: a random number + NOISE_ADDEND_1
//   8  noise: a random number + NOISE_ADDEND_2
//   12 a random number; its low byte (the byte at 12) is the key
//   16 "ENCR"
//   20 the body: byte i is ((c + key + i*i + BODY_ADDEND) & 0xFF) ^ BODY_MASK

namespace Windows {

class XMemoryStream;

class XSecureFile {
public:
    // Constants of the format: files prepared scrambled for the game must
    // be written with these.
    static constexpr unsigned NOISE_ADDEND_1 = 0x2C6B1F35u;
    static constexpr unsigned NOISE_ADDEND_2 = 0x7A03D94Eu;
    static constexpr unsigned char BODY_ADDEND = 0x5D;
    static constexpr unsigned char BODY_MASK = 0xA7;
    static constexpr int HEADER_SIZE = 20;

    // Writes the file's content, unscrambled, at out's position.
    // 0 when the file cannot be opened.
    static int Decode(XMemoryStream* out, const char* path);
    // Writes in's bytes from its position as a scrambled file, through a
    // temporary file renamed over the old one. 0 when anything fails.
    static int Encode(XMemoryStream* in, const char* path);

    static unsigned char Scramble(unsigned char c, unsigned char key, unsigned index);
    static unsigned char Unscramble(unsigned char c, unsigned char key, unsigned index);
};

} // namespace Windows
