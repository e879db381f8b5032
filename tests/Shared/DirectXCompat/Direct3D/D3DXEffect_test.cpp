/*
 * Checks a stand-still effect object and a buffer that takes over one memory block. The effect
 * accepts any data, answers 0 and writes no outputs. The buffer is told how its block was
 * allocated and refuses a second block or an unknown kind by throwing.
 */
#include "Shared/DirectXCompat/Direct3D/D3DXEffect.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace Windows;
using Quorvel::ID3DXBufferImp;

TEST(D3DXEffect, CreateGivesAnInertEffectAndClearsTheErrors)
{
    ID3DXEffect* effect = nullptr;
    // A pointer that is not null shows that the call itself clears it; it must not be
    // dereferenced.
    auto* errors = reinterpret_cast<ID3DXBuffer*>(0x1);
    const char data[] = "not an effect";
    ASSERT_EQ(D3DXCreateEffect(nullptr, data, sizeof data, &effect, &errors), 0);
    EXPECT_EQ(errors, nullptr);
    ASSERT_NE(effect, nullptr);
    ID3DXEffect* second = nullptr;
    // Null data and a null error output are accepted too.
    EXPECT_EQ(D3DXCreateEffect(nullptr, nullptr, 0, &second, nullptr), 0);
    delete second;

    // Outputs stay as they were.
    float value = 2.5f;
    UINT passes = 9;
    DWORD word = 7;
    EXPECT_EQ(effect->GetFloat("x", &value), 0);
    EXPECT_EQ(effect->Begin(&passes, 0), 0);
    EXPECT_EQ(effect->GetDword("y", &word), 0);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(passes, 9u);
    EXPECT_EQ(word, 7u);
    EXPECT_EQ(effect->IsParameterUsed("x"), 0);
    // The object outlives Release, which is why the delete follows.
    EXPECT_EQ(effect->Release(), 0u);
    delete effect;
}

TEST(D3DXBuffer, HoldsOneBlockAndFreesItByItsKind)
{
    {
        ID3DXBufferImp empty;
        EXPECT_EQ(empty.GetBufferPointer(), nullptr);
        EXPECT_EQ(empty.GetBufferSize(), 0u);
    }
    ID3DXBufferImp heap;
    void* block = std::malloc(16);
    heap.SetContent(block, 16, ID3DXBufferImp::MALLOC_BLOCK);
    EXPECT_EQ(heap.GetBufferPointer(), block);
    EXPECT_EQ(heap.GetBufferSize(), 16u);
    // Handing over the block already held is no second block, so nothing is thrown.
    heap.SetContent(block, 16, ID3DXBufferImp::MALLOC_BLOCK);     // the same block again
    try {
        heap.SetContent(&heap, 4, ID3DXBufferImp::MALLOC_BLOCK);
        ADD_FAILURE() << "a second block was taken";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Setting content to a buffer that is already filled");
    }
    ID3DXBufferImp ordinary;
    ordinary.SetContent(::operator new(8), 8, ID3DXBufferImp::NEW_BLOCK);
    // A kind it cannot free is refused before the buffer holds it.
    ID3DXBufferImp unknown;
    // The array is on the stack, so a buffer that kept it would have nothing valid to free.
    char local[4];
    EXPECT_THROW(unknown.SetContent(local, 4, static_cast<ID3DXBufferImp::ContentType>(9)),
                 std::logic_error);
    EXPECT_EQ(unknown.GetBufferPointer(), nullptr);
}
