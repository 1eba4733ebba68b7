// Host result codes: 32-bit signed values, negative means failure.
#pragma once

#include <cstdint>

using HRESULT = std::int32_t;

namespace orn_detail {
constexpr HRESULT Code(std::uint32_t bits) { return static_cast<HRESULT>(bits); }
}  // namespace orn_detail

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;  // succeeded, but nothing is configured
inline constexpr HRESULT E_FAIL = orn_detail::Code(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = orn_detail::Code(0x80070057u);
inline constexpr HRESULT E_NOTIMPL = orn_detail::Code(0x80004001u);
inline constexpr HRESULT E_UNEXPECTED = orn_detail::Code(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = orn_detail::Code(0x8007000Eu);
inline constexpr HRESULT E_NOINTERFACE = orn_detail::Code(0x80004002u);
inline constexpr HRESULT ORN_E_CANNOT_OPEN_FILE = orn_detail::Code(0x800401EAu);
// A started process outlived the time it was given and was stopped.
inline constexpr HRESULT ORN_E_TIMEOUT = orn_detail::Code(0x800705B4u);
// A file name another writer, in this process or another, holds reserved.
inline constexpr HRESULT ORN_E_FILE_IN_USE = orn_detail::Code(0x80070020u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Renders a code as "0x80004005" for logs and messages.
const char* ResultName(HRESULT hr);
