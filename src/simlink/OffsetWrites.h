#pragma once
// The few ways a writer puts one encoded value into the simulator: convert it to
// its field (through the numeric rules, so an overflow leaves before anything is
// queued), then one write record and one exchange through the link. Every writer
// class is one of these.
//
// Link failures are the link's to report: a write it cannot queue has its
// "Writing error" box and the program goes on, a failed exchange ends the program.
// An assignment's caller has no handling of its own for them (its handling is for
// the writers' own errors, raised before anything is queued: the function rows
// report those, the state read none), so the immediate writes give back nothing
// and a member with several writes goes on with its next one. Only the queued
// write, whose caller decides whether the rest of its batch is tried, passes the
// link's result on.
#include <cstdint>

#include "simlink/LinkResult.h"

namespace veltrim::simlink {

class ModuleLink;

class OffsetWriter {
 public:
  explicit OffsetWriter(ModuleLink& link) : link_(link) {}

 protected:
  // value as an unsigned byte.
  void WriteByteField(std::int32_t offset, double value) const;
  // value as a signed 16-bit field.
  void WriteIntegerField(std::int32_t offset, double value) const;
  // value as a signed 32-bit number, all four bytes.
  void WriteLongField(std::int32_t offset, double value) const;
  // value as a signed 32-bit number, of which only the two low bytes are written
  // (so results 65536 apart land as the same word).
  void WriteLowWordField(std::int32_t offset, double value) const;
  // value as a 64-bit real.
  void WriteDoubleField(std::int32_t offset, double value) const;

  // Queued only, for a later link().BatchProcess(). The link's result: Okay, or
  // why it could not queue the write (it has shown its message box then).
  LinkResult QueueLongField(std::int32_t offset, std::int32_t size, double value) const;

  ModuleLink& link() const { return link_; }

 private:
  ModuleLink& link_;
};

}  // namespace veltrim::simlink
