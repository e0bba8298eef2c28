#pragma once
// The messages between the text-extraction client and the extraction
// process, shared by both sides. The process announces its window to the
// scanner window, takes one request at a time and sends one reply for each
// "next piece" message.
//
//   process -> scanner window  WM_TEXT_READY, lParam = the process's window
//   client  -> process window  WM_COPYDATA kTextRequestExtract, or
//                              kTextRequestPlain (the file read as plain
//                              text); kTextRequestInverted set: the file holds
//                              every byte inverted. Data "path\0list\0", the
//                              list the content extensions ".doc|.txt|" or
//                              "*". Posted (PostCopyData), so that the client
//                              never waits for the process; a request the
//                              process cannot take is answered with a
//                              kTextReplyRefused reply (a sent one also with
//                              the answer 0; 1 means accepted).
//   client  -> process window  WM_TEXT_NEXT_PIECE, WM_TEXT_STOP (posted)
//   process -> scanner window  WM_COPYDATA kTextReplyPiece (at most
//                              kTextPieceLimit bytes of UTF-8 text),
//                              kTextReplyMember (u32 MS-DOS date-time, u32
//                              size, member path\0; the pieces that follow
//                              are the member's), kTextReplyError (u32 error
//                              code), kTextReplyRefused (the request
//                              was not taken), kTextReplyPieces (u32 flags, then
//                              one or more pieces, each a u32 length and
//                              that many bytes of text; flag
//                              kTextPiecesEnd: the text ends after them),
//                              any other code above 132: end of text.
//                              Answered 1, or kTextAnswerNextPiece: the
//                              next reply is wanted now (no "next piece"
//                              message follows).
// A document's pieces go out together in kTextReplyPieces replies of at most
// kTextBatchLimit bytes of text, the last one with kTextPiecesEnd, so that
// most documents take one reply and the client indexes while the process
// reads the next document, instead of the two waiting on each other at every
// piece.
// Numbers in the data are little-endian.
#include <cstdint>

#include "platform/winbus.h"

namespace ondo {

// The window the process publishes.
inline constexpr const char* kTextExtractorWindowClass = "TTextExtractor";
inline constexpr const char* kTextExtractorWindowTitle = "ondo-textextractor";

inline constexpr std::uint32_t WM_TEXT_NEXT_PIECE = platform::WM_USER + 100;
inline constexpr std::uint32_t WM_TEXT_STOP = platform::WM_USER + 101;
inline constexpr std::uint32_t WM_TEXT_READY = platform::WM_USER + 1000;
inline constexpr std::uint64_t kTextRequestExtract = 256;
inline constexpr std::uint64_t kTextReplyPiece = 257;
inline constexpr std::uint64_t kTextReplyEnd = 258;
inline constexpr std::uint64_t kTextReplyError = 259;
inline constexpr std::uint64_t kTextRequestPlain = 262;
inline constexpr std::uint64_t kTextReplyMember = 263;
inline constexpr std::uint64_t kTextReplyPieces = 264;
inline constexpr std::uint64_t kTextReplyRefused = 265;
inline constexpr std::uint32_t kTextPiecesEnd = 1;
inline constexpr std::size_t kTextBatchLimit = 1u << 20;
inline constexpr std::uint64_t kTextRequestInverted = 0x80000000u;
inline constexpr std::size_t kTextPieceLimit = 20480;
// The client's answer to a reply that also asks for the next piece (instead
// of a "next piece" message): the process sends it at once.
inline constexpr std::int64_t kTextAnswerNextPiece = 2;

// Error codes the process reports (the names are in ExtractorErrorName).
inline constexpr std::uint32_t kExtractFileOpenFailed = 7;
inline constexpr std::uint32_t kExtractBadFile = 9;
inline constexpr std::uint32_t kExtractEmptyFile = 10;
inline constexpr std::uint32_t kExtractProtectedFile = 11;
inline constexpr std::uint32_t kExtractUnsupportedFormat = 14;
inline constexpr std::uint32_t kExtractBadParam = 15;
inline constexpr std::uint32_t kExtractUnknown = 18;
inline constexpr std::uint32_t kExtractFilterTimeout = 27;
inline constexpr std::uint32_t kExtractOutOfMemory = 30;

}  // namespace ondo
