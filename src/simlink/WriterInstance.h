#pragma once
// The one instance of a writer class: created on first use, released at Exit (a
// later use creates a fresh one).
#include <memory>

namespace veltrim::simlink {

template <class Writer>
std::unique_ptr<Writer>& WriterSlot() {
  static std::unique_ptr<Writer> writer;
  return writer;
}

template <class Writer>
Writer& WriterInstance() {
  auto& writer = WriterSlot<Writer>();
  if (!writer) writer = std::make_unique<Writer>();
  return *writer;
}

template <class Writer>
void ReleaseWriterInstance() {
  WriterSlot<Writer>().reset();
}

}  // namespace veltrim::simlink
