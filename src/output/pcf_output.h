// The module-wide output record: how the PCF is written and where it goes.
#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "host/result.h"
#include "host/runtime.h"
#include "host/text.h"

namespace pcf {

// One instance for the whole module (see ThePcfOutput). Load-time fields are
// set by CaptureLoadTimeState; the run sets and clears the others.
class PcfOutput {
 public:
  // Set at module load.
  bool old_write_method = false;
  ORNUnicodeString locale_decimal_point;
  bool locale_uses_point = true;

  // Set by the run.
  ORNFileDescriptor pcf_file_handle = 0;
  bool pcf_file_open = false;
  std::ostream* error_log_stream = nullptr;

  PcfOutput() = default;
  PcfOutput(const PcfOutput&) = delete;
  PcfOutput& operator=(const PcfOutput&) = delete;
  ~PcfOutput();

  // Reads the old-method switch, then the locale's decimal point, then
  // whether that point is ".".
  void CaptureLoadTimeState();

  // Reserves the partial name of the PCF `path` for this run before it is
  // opened (the naming does, so that two runs never take one name): the
  // partial file is made, or taken over from a run that ended, and held.
  // ORN_E_FILE_IN_USE when another run holds it. A reservation of another
  // name is given up first.
  [[nodiscard]] HRESULT ReservePcfFile(const ORNUnicodeString& path);
  // Removes the reserved partial file, which nothing was written into, and
  // lets its name go.
  void ReleaseReservation();

  // Opens the PCF with the method the line writers use: through ORNFOpen
  // (failure E_FAIL) or, with the old method, as a text stream of the path's
  // 8-bit form (failure ORN_E_CANNOT_OPEN_FILE). It is written under its
  // partial name beside `path` (ORN_PARTIAL_FILE_SUFFIX), held for this run
  // (reserved now, or by ReservePcfFile), so a file of the PCF's own name is
  // always a finished one and no other run writes the same partial file:
  // ORN_E_FILE_IN_USE when one does. A device such as /dev/null is written
  // in place.
  [[nodiscard]] HRESULT OpenPcfFile(const ORNUnicodeString& path);
  // The old-method PCF stream for the writers; null unless it is open.
  std::ostream* OldMethodStream() const { return old_pcf_stream_.get(); }
  bool IsPcfOpen() const { return pcf_file_open || old_pcf_stream_ != nullptr; }
  // Closes whichever PCF is open. With `complete` and every write done, the
  // PCF gets its own name (replacing an earlier file of that name). Otherwise
  // what was written stays under PartialPath, and a file of the PCF's name
  // that this run did not write stays as it was. E_FAIL when a write, the
  // close or the rename failed, so a full disk is not reported as a finished
  // PCF. The partial name is let go last.
  [[nodiscard]] HRESULT ClosePcfFile(bool complete = true);
  // Where the last PCF's text stays because it did not get its name; empty
  // when it did or was written in place.
  const ORNUnicodeString& PartialPath() const { return partial_path_; }

  // Writes bytes to the PCF in the selected method: through ORNFWrite, or
  // into `stream` with the old method (E_INVALIDARG when it is null). With
  // the new method and no PCF open the bytes are dropped (S_OK). The first
  // failure is remembered: nothing is written after it, so the file holds
  // exactly what came before, and ClosePcfFile reports it.
  HRESULT WritePcf(std::string_view bytes, std::ostream* stream) {
    if (!old_write_method) return pcf_file_open ? WritePcfFile(bytes) : S_OK;
    return WriteStream(bytes, stream);
  }
  // The same through the host file API whatever the method: E_FAIL while no
  // PCF is open. The bytes are gathered and handed to ORNFWrite a block at a
  // time (a host call a line was a twentieth of a run), so a failing write
  // shows at the next block, at FlushPcf or at ClosePcfFile, which all report
  // it; the file then holds the blocks written before it.
  HRESULT WritePcfFile(std::string_view bytes) {
    if (!pcf_file_open) return E_FAIL;
    if (PcfWriteFailed()) return first_write_error_;
    pending_.append(bytes);
    bytes_written_ += bytes.size();
    return pending_.size() < kWriteBlock ? S_OK : FlushPcf();
  }
  // Hands the gathered bytes to the host now; the first failure, as WritePcf.
  HRESULT FlushPcf();
  // A write to the PCF has failed since it was opened, as far as the bytes
  // handed to the host tell: FlushPcf first for all of them.
  bool PcfWriteFailed() const { return FAILED(first_write_error_); }
  // Bytes handed to the PCF since it was opened (gathered or written) up to
  // its first failure: the run compares them before and after a record
  // writer to tell a record left out from one cut short.
  std::uint64_t BytesWritten() const { return bytes_written_; }
  // How many gathered bytes make a block.
  static constexpr std::size_t kWriteBlock = 64 * 1024;

  // Why the record being written failed, in the user's terms ("ISOComponentOptions
  // has no row for GASKET"), noted where the failure is found so that the
  // run's entry for the component can say it. The first cause noted stands:
  // what fails after it follows from it. A weak note (a log line's message)
  // gives way to the first explicit one.
  void NoteFailureReason(std::string reason, bool weak = false);
  // The reason noted since the last call, emptied.
  std::string TakeFailureReason();

  // Opens the error log (mode "w") and points error_log_stream at it.
  [[nodiscard]] HRESULT OpenErrorLog(const ORNUnicodeString& path);
  // Clears error_log_stream and closes the log; E_FAIL when writing it failed.
  [[nodiscard]] HRESULT CloseErrorLog();

  // Closes anything still open and clears the run's handles, so a failed run
  // leaves nothing behind; an open PCF counts as not complete. Load-time
  // fields stay.
  void Reset();

 private:
  HRESULT Remember(HRESULT hr);
  HRESULT WriteStream(std::string_view bytes, std::ostream* stream);

  HRESULT first_write_error_ = S_OK;
  std::uint64_t bytes_written_ = 0;
  // The new method's bytes not yet handed to ORNFWrite.
  std::string pending_;
  std::string failure_reason_;
  bool failure_reason_weak_ = false;
  // The PCF's own name while it is written under writing_path_.
  ORNUnicodeString final_path_, writing_path_, partial_path_;
  // The descriptor that holds writing_path_ reserved (0: none), apart from
  // the one written, so the name is held until the PCF has been renamed.
  ORNFileDescriptor hold_fd_ = 0;
  // A reservation the naming made and no open has taken yet: the PCF path.
  ORNUnicodeString reserved_for_;
  std::unique_ptr<std::ofstream> old_pcf_stream_;
  std::unique_ptr<std::ofstream> error_log_file_;
};

PcfOutput& ThePcfOutput();

}  // namespace pcf
