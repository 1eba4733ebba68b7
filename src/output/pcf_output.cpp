// The module-wide output record and the opening and closing of its files.
#include "output/pcf_output.h"

#include <clocale>
#include <ostream>
#include <utility>

namespace pcf {
namespace {

// Closes a stream and says whether everything written reached the file:
// buffered text may only fail when it is flushed here.
HRESULT CloseStream(std::unique_ptr<std::ofstream>& stream) {
  if (!stream) return S_OK;
  stream->close();
  const bool ok = !stream->fail();
  stream.reset();
  return ok ? S_OK : E_FAIL;
}

std::unique_ptr<std::ofstream> OpenTextStream(const ORNUnicodeString& path) {
  auto stream = std::make_unique<std::ofstream>(ORNConvertTo8Bit(path), std::ios::out | std::ios::trunc);
  if (!stream->is_open()) return nullptr;
  return stream;
}

}  // namespace

PcfOutput::~PcfOutput() { Reset(); }

void PcfOutput::CaptureLoadTimeState() {
  old_write_method = orn::sw::DomainSwitchOn(orn::sw::kOldMethodToWriteInPCF);
  const std::lconv* conv = std::localeconv();
  locale_decimal_point = ORNUnicodeString(conv != nullptr ? conv->decimal_point : ".");
  locale_uses_point = locale_decimal_point.Compare(ORNUnicodeString(".")) == ORN_TEXT_IDENTICAL;
}

HRESULT PcfOutput::ReservePcfFile(const ORNUnicodeString& path) {
  if (IsPcfOpen()) return E_UNEXPECTED;
  ReleaseReservation();
  ORNFileDescriptor fd = 0;
  const HRESULT hr = ORNFOpen(ORNUnicodeString(path).Append(ORN_PARTIAL_FILE_SUFFIX), "wx", &fd);
  if (FAILED(hr)) return hr;
  hold_fd_ = fd;
  reserved_for_ = path;
  return S_OK;
}

void PcfOutput::ReleaseReservation() {
  if (reserved_for_.IsEmpty()) return;
  // Removed while still held, so that it cannot be another run's file by then.
  (void)ORNFRemove(ORNUnicodeString(reserved_for_).Append(ORN_PARTIAL_FILE_SUFFIX));
  (void)ORNFClose(hold_fd_);
  hold_fd_ = 0;
  reserved_for_ = ORNUnicodeString();
}

HRESULT PcfOutput::OpenPcfFile(const ORNUnicodeString& path) {
  if (IsPcfOpen()) return E_UNEXPECTED;
  first_write_error_ = S_OK;
  bytes_written_ = 0;
  pending_.clear();
  pending_.reserve(kWriteBlock);
  partial_path_ = ORNUnicodeString();
  // A device has no name to rename onto; what goes there never passes for a
  // finished file anyway.
  const bool in_place = ORNFIsSpecialFile(path);
  const ORNUnicodeString writing = in_place ? path : ORNUnicodeString(path).Append(ORN_PARTIAL_FILE_SUFFIX);
  if (in_place || !reserved_for_.IsIdentical(path)) {
    ReleaseReservation();
    if (!in_place) {
      ORNFileDescriptor fd = 0;
      const HRESULT held = ORNFOpen(writing, "wx", &fd);
      if (held == ORN_E_FILE_IN_USE) return held;
      if (FAILED(held)) return old_write_method ? ORN_E_CANNOT_OPEN_FILE : E_FAIL;
      hold_fd_ = fd;
    }
  }
  reserved_for_ = ORNUnicodeString();
  if (old_write_method) {
    old_pcf_stream_ = OpenTextStream(writing);
  } else {
    ORNFileDescriptor fd = 0;
    if (SUCCEEDED(ORNFOpen(writing, "w", &fd))) {
      pcf_file_handle = fd;
      pcf_file_open = true;
    }
  }
  if (!IsPcfOpen()) {
    if (!in_place) {
      reserved_for_ = path;
      ReleaseReservation();
    }
    return old_write_method ? ORN_E_CANNOT_OPEN_FILE : E_FAIL;
  }
  final_path_ = path;
  writing_path_ = writing;
  return S_OK;
}

HRESULT PcfOutput::ClosePcfFile(bool complete) {
  HRESULT hr = S_OK;
  if (pcf_file_open) {
    // What is still gathered goes to the file before it is closed, so that a
    // failing block is reported here like every other.
    (void)FlushPcf();
    std::string().swap(pending_);
    if (FAILED(ORNFClose(pcf_file_handle))) hr = E_FAIL;
    pcf_file_open = false;
    pcf_file_handle = 0;
  }
  if (FAILED(CloseStream(old_pcf_stream_))) hr = E_FAIL;
  if (PcfWriteFailed()) hr = E_FAIL;
  first_write_error_ = S_OK;

  if (!writing_path_.IsEmpty() && !writing_path_.IsIdentical(final_path_)) {
    if (complete && SUCCEEDED(hr) && SUCCEEDED(ORNFRename(writing_path_, final_path_))) {
      writing_path_ = ORNUnicodeString();
    } else {
      if (complete && SUCCEEDED(hr)) hr = E_FAIL;  // the rename failed
      partial_path_ = writing_path_;
    }
  }
  writing_path_ = ORNUnicodeString();
  // A reservation no open has taken yet is not this PCF's.
  if (hold_fd_ != 0 && reserved_for_.IsEmpty()) {
    (void)ORNFClose(hold_fd_);
    hold_fd_ = 0;
  }
  return hr;
}

HRESULT PcfOutput::Remember(HRESULT hr) {
  if (FAILED(hr) && !PcfWriteFailed()) first_write_error_ = hr;
  return hr;
}

HRESULT PcfOutput::WriteStream(std::string_view bytes, std::ostream* stream) {
  if (stream == nullptr) return E_INVALIDARG;
  if (PcfWriteFailed()) return first_write_error_;
  if (bytes.empty()) return S_OK;
  stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream->fail()) bytes_written_ += bytes.size();
  return Remember(stream->fail() ? E_FAIL : S_OK);
}

HRESULT PcfOutput::FlushPcf() {
  if (PcfWriteFailed()) {
    pending_.clear();
    return first_write_error_;
  }
  if (pending_.empty() || !pcf_file_open) return S_OK;
  std::size_t written = 0;
  HRESULT hr = ORNFWrite(pcf_file_handle, pending_.data(), pending_.size(), &written);
  if (SUCCEEDED(hr) && written != pending_.size()) hr = E_FAIL;
  pending_.clear();
  return Remember(hr);
}

HRESULT PcfOutput::OpenErrorLog(const ORNUnicodeString& path) {
  if (error_log_file_) return E_UNEXPECTED;
  error_log_file_ = OpenTextStream(path);
  if (!error_log_file_) return ORN_E_CANNOT_OPEN_FILE;
  error_log_stream = error_log_file_.get();
  return S_OK;
}

HRESULT PcfOutput::CloseErrorLog() {
  error_log_stream = nullptr;
  return CloseStream(error_log_file_);
}

void PcfOutput::NoteFailureReason(std::string reason, bool weak) {
  if (reason.empty() || (!failure_reason_.empty() && (weak || !failure_reason_weak_))) return;
  failure_reason_ = std::move(reason);
  failure_reason_weak_ = weak;
}

std::string PcfOutput::TakeFailureReason() {
  failure_reason_weak_ = false;
  return std::exchange(failure_reason_, std::string());
}

void PcfOutput::Reset() {
  (void)ClosePcfFile(/*complete=*/false);
  ReleaseReservation();
  (void)CloseErrorLog();
  failure_reason_.clear();
  failure_reason_weak_ = false;
}

PcfOutput& ThePcfOutput() {
  // Destroyed with the module, so an unloaded module leaves no memory
  // behind. A run always ends with nothing open, so the destructor reaches no
  // host service at exit.
  static PcfOutput output;
  return output;
}

}  // namespace pcf
