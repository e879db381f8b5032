/*
 * Turns host window events into the input the game reads. handleEvent sorts events by type: keys
 * and modifier changes become records in the keyboard device's shared queue, typed characters
 * enter the same queue behind them, and pointer, button and wheel events go to the mouse device if
 * one exists. Because keys and characters share one queue, the order of posting is the order the
 * game sees. Cursor images travel the other way: setCursor stores one under a lock and
 * resetCursorRects shows it on the main thread.
 */
#include "Shared/WindowsCompat/Shell/BasicViewImp.h"

#include "Shared/Host/HostEvents.h"
#include "Shared/Host/HostThread.h"
#include "Shared/Host/HostWindow.h"
#include "Shared/WindowsCompat/Shell/DirectInput.h"
#include "Shared/WindowsCompat/Shell/WinMessages.h"

namespace Quorvel {

namespace {

// The US keyboard's key of each character 0 to 127 (0: none).
const uint8_t kAsciiCodes[128] = {
    // 0-31: tab 15, carriage return 28, escape 1
    0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 28, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
    // space ! " # $ % & ' ( ) * + , - . /
    57, 2, 40, 4, 5, 6, 8, 40, 10, 11, 9, 13, 51, 12, 52, 53,
    // 0-9 : ; < = > ?
    11, 2, 3, 4, 5, 6, 7, 8, 9, 10, 39, 39, 51, 13, 52, 53,
    // @ A-O
    3, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,
    // P-Z [ \ ] ^ _
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7, 12,
    // ` a-o
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,
    // p-z { | } ~ delete (backspace)
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41, 14,
};

struct FunctionKey {
    uint32_t c;
    int code;
};

const FunctionKey kFunctionKeys[] = {
    {Host::HostKeyUp, 200},       {Host::HostKeyDown, 208},     {Host::HostKeyLeft, 203},
    {Host::HostKeyRight, 205},    {Host::HostKeyF1 + 10, 87},   {Host::HostKeyF1 + 11, 88},
    {Host::HostKeyInsert, 210},   {Host::HostKeyHelp, 210},     {Host::HostKeyDelete, 211},
    {Host::HostKeyHome, 199},     {Host::HostKeyEnd, 207},      {Host::HostKeyPageUp, 201},
    {Host::HostKeyPageDown, 209},
};

// These private-use code points stand for keys rather than text, so they are kept out of the typed
// characters.
bool inFunctionKeyBlock(uint32_t c)
{
    return c >= 0xF700 && c <= 0xF7FF;
}

void postChar(uint32_t c)
{
    IDirectInputKeyboardDeviceImp::postText(c == 127 ? 8 : c);
}

} // namespace

int BasicViewImp::DInputScanCodeFromUnicode(uint32_t c)
{
    if (c < 128)
        return kAsciiCodes[c];
    // F1 to F10 have consecutive codes from 59, so HostKeyF1 + 2 gives 61. F11 and F12 break the
    // run with 87 and 88 and stand in kFunctionKeys.
    if (c >= Host::HostKeyF1 && c < Host::HostKeyF1 + 10)
        return 59 + static_cast<int>(c - Host::HostKeyF1);
    for (const FunctionKey& k : kFunctionKeys)
        if (k.c == c)
            return k.code;
    return 0;
}

Windows::DWORD BasicViewImp::convertModifiers(unsigned flags)
{
    Windows::DWORD bits = 0;
    if (flags & Host::HostModCommand) bits |= Windows::DIModCommand;
    if (flags & Host::HostModControl) bits |= Windows::DIModControl;
    if (flags & Host::HostModShift) bits |= Windows::DIModShift;
    if (flags & Host::HostModOption) bits |= Windows::DIModOption;
    return bits;
}

// Posts the key record before the character, so the reader meets the press first. Pressing tab (9)
// gives code 15 with data 0x80 and then the character 9. The letter a (97) coming from handleEvent
// gives only code 30, as its character arrives with a Text event.
bool BasicViewImp::handleKey(uint32_t c, bool down, unsigned flags, bool typed)
{
    if (int code = DInputScanCodeFromUnicode(c))
        IDirectInputKeyboardDeviceImp::post({static_cast<Windows::DWORD>(code),
                                             down ? 0x80u : 0u, 0, kKeyTag,
                                             convertModifiers(flags)});
    if (down && typed && !inFunctionKeyBlock(c))
        postChar(c);
    return true;
}

void BasicViewImp::insertText(const uint32_t* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (!inFunctionKeyBlock(text[i]))
            postChar(text[i]);
}

// The record has key code 0, so the keyboard device hands out no key for it. The device compares
// the modifier bits with the last ones it saw and makes presses and releases from the difference.
void BasicViewImp::flagsChanged(unsigned flags)
{
    IDirectInputKeyboardDeviceImp::post({0, 0, 0, kFlagsTag, convertModifiers(flags)});
}

void BasicViewImp::updateMouseTo(float x, float y, int button, bool pressed)
{
    IDirectInputMouseDeviceImp* mouse = IDirectInputMouseDeviceImp::gMouse;
    if (!mouse)
        return;
    // Movement is measured from the last position taken while a mouse existed: going from (10, 20)
    // to (13, 18) gives 3 and -2.
    float dx = x - mLastPos[0], dy = y - mLastPos[1];
    mLastPos[0] = x;
    mLastPos[1] = y;
    mouse->moveTo(static_cast<int>(x), static_cast<int>(y), static_cast<int>(dx),
                  static_cast<int>(dy), button, pressed);
}

void BasicViewImp::scrollWheel(float deltaY)
{
    if (IDirectInputMouseDeviceImp* mouse = IDirectInputMouseDeviceImp::gMouse)
        mouse->addWheel(static_cast<int>(deltaY));
}

void BasicViewImp::mouseButton(const Host::HostEvent& e, int button, bool pressed)
{
    if (!IDirectInputMouseDeviceImp::gMouse)
        return;
    updateMouseTo(e.x, e.y, button, pressed);
}

void BasicViewImp::setCursor(std::shared_ptr<Host::HostCursor> cursor)
{
    std::shared_ptr<Host::HostCursor> old;
    {
        std::lock_guard<std::mutex> lock(mMouseLock);
        // Setting the same image again changes nothing, so nothing is posted.
        if (cursor == mCurCursor)
            return;
        old = std::move(mCurCursor);
        mCurCursor = std::move(cursor);
    }
    // The old image goes only after the new one is up.
    Host::MainThread::post([this, old] { resetCursorRects(); });
}

void BasicViewImp::resetCursorRects()
{
    // The lock stays held while the image is shown, so setCursor cannot swap it out midway.
    std::lock_guard<std::mutex> lock(mMouseLock);
    if (mCurCursor)
        mCurCursor->set();
    else
        Host::HostCursor::setDefault();
}

void BasicViewImp::handleEvent(const Host::HostEvent& e)
{
    using Host::HostEventType;
    switch (e.type) {
    case HostEventType::KeyDown:
    case HostEventType::KeyUp:
        // Printable characters arrive as text; only the others are typed here.
        handleKey(e.character, e.type == HostEventType::KeyDown, e.modifiers,
                  e.character < 32 || e.character == 127);
        break;
    case HostEventType::FlagsChanged:
        flagsChanged(e.modifiers);
        break;
    case HostEventType::Text:
        insertText(e.text, e.textLength);
        break;
    case HostEventType::MouseMoved:
        updateMouseTo(e.x, e.y);
        break;
    case HostEventType::LeftMouseDown:
        // Without a mouse the press is dropped and mWasRightClick stays as it was.
        if (!IDirectInputMouseDeviceImp::gMouse)
            break;
        // Control-click is the right button, up to its release.
        mWasRightClick = (e.modifiers & Host::HostModControl) != 0;
        mouseButton(e, mWasRightClick ? 1 : 0, true);
        break;
    case HostEventType::LeftMouseUp:
        if (!IDirectInputMouseDeviceImp::gMouse)
            break;
        // The release uses the button chosen at the press, so letting go of Control first still
        // releases button 1.
        mouseButton(e, mWasRightClick ? 1 : 0, false);
        mWasRightClick = false;
        break;
    case HostEventType::RightMouseDown:
    case HostEventType::RightMouseUp:
        mouseButton(e, 1, e.type == HostEventType::RightMouseDown);
        break;
    case HostEventType::ScrollWheel:
        scrollWheel(e.deltaY);
        break;
    default:
        break;
    }
}

} // namespace Quorvel
