/*
 * Writes down the GL calls a frame makes and plays them back without the code that made them. It
 * defines functions under GL's own names, so the program's calls arrive here; each finds the
 * library's function, notes the call if a capture is open, and passes it on. begin() opens the
 * capture, end() closes it and tells whether the frame can be repeated, and replay() then walks
 * the list, calling the library directly. Arguments sit in fixed slots of a call, while pointed-to
 * bytes go into one shared buffer.
 */
#include "gl_capture.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <cstring>
#include <vector>

namespace bench {

enum class GlCapture::Op : std::uint8_t {
  Enable,
  Disable,
  DepthMask,
  DepthFunc,
  CullFace,
  FrontFace,
  ActiveTexture,
  UseProgram,
  BindVertexArray,
  Clear,
  BindBuffer,
  BindTexture,
  BindFramebuffer,
  BlendFunc,
  Uniform1i,
  Viewport,
  BlendFuncSeparate,
  ClearColor,
  Uniform1f,
  Uniform2f,
  PolygonOffset,
  Uniform3fv,
  UniformMatrix4fv,
  BufferData,
  BufferSubData,
  VertexAttribPointer,
  DrawElementsInstanced,
  DrawArrays,
  DrawArraysInstanced,
  Scissor,
  MultiDrawElements,
};

namespace {

GlCapture* active = nullptr;

// The GL library's own function of that name.
template <class F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Defines a static pointer real_<name>, looked up the first time the enclosing function runs and
// kept from then on. Its type comes from the GL header's declaration, so the call through it has
// the right signature.
#define REAL(name) static const auto real_##name = ::bench::real<decltype(&::name)>(#name)

using Op = GlCapture::Op;

// Packs one call into its slots and hands it to the open capture. The position in each list is the
// contract with replay(): what is third here is read back as u[2] or f[2]. The loops do not check
// the slot arrays' bounds; the longest lists in use are six integers (glVertexAttribPointer) and
// four floats (glClearColor).
void note(Op op, std::initializer_list<std::uint64_t> u, std::initializer_list<float> f = {},
          const void* data = nullptr, std::size_t size = 0) {
  if (!active) return;
  // Zeroed first, so slots a call does not use hold 0.
  GlCapture::Call c{};
  c.op = op;
  std::size_t i = 0;
  for (std::uint64_t v : u)
    c.u[i++] = v;
  i = 0;
  for (float v : f)
    c.f[i++] = v;
  active->record(c, data, size);
}

// Keeps a pointer argument as a number, without what it points to. For draws and attributes with a
// buffer bound, GL takes this argument as a byte offset into the buffer, which means the same at
// replay.
std::uint64_t ptr(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p);
}
const void* ptr(std::uint64_t v) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(v));
}

}  // namespace

// Drops what an earlier capture left, so one object can be used again. Recording starts with the
// last line, once the lists are empty.
void GlCapture::begin() {
  calls_.clear();
  data_.clear();
  unsteady_.clear();
  active = this;
}

// Closes the capture before judging it, so later GL calls go unrecorded even when this returns
// false. The calls stay in the list either way, and `error` is written only on failure.
bool GlCapture::end(std::string& error) {
  active = nullptr;
  if (unsteady_.empty()) return true;
  error = "the captured frame is not steady: it called " + unsteady_;
  return false;
}

void GlCapture::record(const Call& c, const void* data, std::size_t size) {
  Call k = c;
  // An offset rather than a pointer, since data_ may move as it grows. With 48 bytes already
  // stored, a 64-byte matrix gets data 48 and size 64, and data_ ends at 112.
  k.data = data_.size();
  // Null data counts as no bytes whatever size was given, so replay() hands a null pointer back.
  k.size = data ? size : 0;
  if (data && size) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    data_.insert(data_.end(), b, b + size);
  }
  calls_.push_back(k);
}

void GlCapture::unsteady(const char* what) {
  // Keeps the first offending call and ignores later ones; end() names it in its message.
  if (unsteady_.empty()) unsteady_ = what;
}

// Counts draw calls, not what they draw: a glMultiDrawElements of 50 ranges adds 1, and so does an
// instanced draw of any number of copies.
std::size_t GlCapture::draws() const {
  std::size_t n = 0;
  for (const Call& c : calls_)
    if (c.op == Op::DrawElementsInstanced || c.op == Op::DrawArrays ||
        c.op == Op::DrawArraysInstanced || c.op == Op::MultiDrawElements)
      ++n;
  return n;
}

}  // namespace bench

// The stand-ins. Each passes the call on; while a capture is open it is written down too.
extern "C" {

#define PASS1(name, OP, T1)                         \
  void name(T1 a) {                                 \
    REAL(name);                                     \
    bench::note(bench::Op::OP, {std::uint64_t(a)}); \
    real_##name(a);                                 \
  }
#define PASS2(name, OP, T1, T2)                                       \
  void name(T1 a, T2 b) {                                             \
    REAL(name);                                                       \
    bench::note(bench::Op::OP, {std::uint64_t(a), std::uint64_t(b)}); \
    real_##name(a, b);                                                \
  }
// Takes one type for all four arguments. For glScissor that is GLint, which also matches its
// GLsizei width and height, both being int. A negative x is sign-extended, so it survives the trip
// through the unsigned slot.
#define PASS4(name, OP, T)                                                                 \
  void name(T a, T b, T c, T d) {                                                          \
    REAL(name);                                                                            \
    bench::note(bench::Op::OP,                                                             \
                {std::uint64_t(a), std::uint64_t(b), std::uint64_t(c), std::uint64_t(d)}); \
    real_##name(a, b, c, d);                                                               \
  }

// The argument types have to agree with the declarations in the GL headers, or the definition
// clashes with them and does not compile.
PASS1(glEnable, Enable, GLenum)
PASS1(glDisable, Disable, GLenum)
PASS1(glDepthMask, DepthMask, GLboolean)
PASS1(glDepthFunc, DepthFunc, GLenum)
PASS1(glCullFace, CullFace, GLenum)
PASS1(glFrontFace, FrontFace, GLenum)
PASS1(glActiveTexture, ActiveTexture, GLenum)
PASS1(glUseProgram, UseProgram, GLuint)
PASS1(glBindVertexArray, BindVertexArray, GLuint)
PASS1(glClear, Clear, GLbitfield)
PASS2(glBindBuffer, BindBuffer, GLenum, GLuint)
PASS2(glBindTexture, BindTexture, GLenum, GLuint)
PASS2(glBindFramebuffer, BindFramebuffer, GLenum, GLuint)
PASS2(glBlendFunc, BlendFunc, GLenum, GLenum)
PASS4(glBlendFuncSeparate, BlendFuncSeparate, GLenum)
PASS4(glScissor, Scissor, GLint)

void glUniform1i(GLint l, GLint v) {
  REAL(glUniform1i);
  // Through int64 first to show that the sign is kept: location -1, which GL ignores, becomes all
  // one bits and is read back as -1.
  bench::note(bench::Op::Uniform1i,
              {std::uint64_t(std::int64_t(l)), std::uint64_t(std::int64_t(v))});
  real_glUniform1i(l, v);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  REAL(glViewport);
  bench::note(bench::Op::Viewport, {std::uint64_t(std::int64_t(x)), std::uint64_t(std::int64_t(y)),
                                    std::uint64_t(w), std::uint64_t(h)});
  real_glViewport(x, y, w, h);
}
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  REAL(glClearColor);
  // Floats go into their own slots, so no conversion to integers rounds them.
  bench::note(bench::Op::ClearColor, {}, {r, g, b, a});
  real_glClearColor(r, g, b, a);
}
void glUniform1f(GLint l, GLfloat v) {
  REAL(glUniform1f);
  bench::note(bench::Op::Uniform1f, {std::uint64_t(std::int64_t(l))}, {v});
  real_glUniform1f(l, v);
}
void glUniform2f(GLint l, GLfloat x, GLfloat y) {
  REAL(glUniform2f);
  bench::note(bench::Op::Uniform2f, {std::uint64_t(std::int64_t(l))}, {x, y});
  real_glUniform2f(l, x, y);
}
void glPolygonOffset(GLfloat f, GLfloat u) {
  REAL(glPolygonOffset);
  bench::note(bench::Op::PolygonOffset, {}, {f, u});
  real_glPolygonOffset(f, u);
}
void glUniform3fv(GLint l, GLsizei n, const GLfloat* v) {
  // Copies the values, three floats per vector (n = 2 makes 24 bytes), because the caller may
  // change or free its array before the replay.
  REAL(glUniform3fv);
  bench::note(bench::Op::Uniform3fv, {std::uint64_t(std::int64_t(l)), std::uint64_t(n)}, {}, v,
              sizeof(GLfloat) * 3 * static_cast<std::size_t>(n));
  real_glUniform3fv(l, n, v);
}
void glUniformMatrix4fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
  REAL(glUniformMatrix4fv);
  // Sixteen floats per matrix, so one matrix copies 64 bytes; the transpose flag goes into the
  // third slot.
  bench::note(bench::Op::UniformMatrix4fv,
              {std::uint64_t(std::int64_t(l)), std::uint64_t(n), std::uint64_t(t)}, {}, v,
              sizeof(GLfloat) * 16 * static_cast<std::size_t>(n));
  real_glUniformMatrix4fv(l, n, t, v);
}
void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  REAL(glBufferData);
  // The fourth slot tells whether data was given. glBufferData with null reserves storage without
  // filling it, and the replay has to make that same call.
  bench::note(bench::Op::BufferData, {target, std::uint64_t(size), usage, data ? 1u : 0u}, {}, data,
              static_cast<std::size_t>(size));
  real_glBufferData(target, size, data, usage);
}
void glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  REAL(glBufferSubData);
  // The bytes are copied as they are now, so a buffer written several times in a frame gets each
  // content again, in order.
  bench::note(bench::Op::BufferSubData, {target, std::uint64_t(offset), std::uint64_t(size)}, {},
              data, static_cast<std::size_t>(size));
  real_glBufferSubData(target, offset, size, data);
}
void glVertexAttribPointer(GLuint i, GLint size, GLenum type, GLboolean norm, GLsizei stride,
                           const void* p) {
  REAL(glVertexAttribPointer);
  // Records the pointer's value, not the vertices. Its meaning depends on the buffer bound at that
  // moment, which the replay sets by repeating the glBindBuffer calls of the frame in their place.
  bench::note(bench::Op::VertexAttribPointer,
              {i, std::uint64_t(size), type, norm, std::uint64_t(stride), bench::ptr(p)});
  real_glVertexAttribPointer(i, size, type, norm, stride, p);
}
void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                             GLsizei copies) {
  REAL(glDrawElementsInstanced);
  bench::note(bench::Op::DrawElementsInstanced,
              {mode, std::uint64_t(count), type, bench::ptr(indices), std::uint64_t(copies)});
  real_glDrawElementsInstanced(mode, count, type, indices, copies);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  REAL(glDrawArrays);
  bench::note(bench::Op::DrawArrays, {mode, std::uint64_t(first), std::uint64_t(count)});
  real_glDrawArrays(mode, first, count);
}
void glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei copies) {
  REAL(glDrawArraysInstanced);
  bench::note(bench::Op::DrawArraysInstanced,
              {mode, std::uint64_t(first), std::uint64_t(count), std::uint64_t(copies)});
  real_glDrawArraysInstanced(mode, first, count, copies);
}

// The ranges' counts and offsets are copied, side by side.
void glMultiDrawElements(GLenum mode, const GLsizei* counts, GLenum type,
                         const void* const* offsets, GLsizei n) {
  REAL(glMultiDrawElements);
  // note() makes the same test, but without this one the vector would be built on calls nobody
  // records.
  if (bench::active) {
    // All counts first, then all offsets: ranges of 6 and 12 indices at offsets 0 and 24 are
    // stored as 6, 12, 0, 24, which is 32 bytes. replay() relies on this layout.
    std::vector<std::uint64_t> ranges;
    for (GLsizei k = 0; k < n; ++k)
      ranges.push_back(std::uint64_t(counts[k]));
    for (GLsizei k = 0; k < n; ++k)
      ranges.push_back(bench::ptr(offsets[k]));
    bench::note(bench::Op::MultiDrawElements, {mode, type, std::uint64_t(n)}, {}, ranges.data(),
                ranges.size() * sizeof(std::uint64_t));
  }
  real_glMultiDrawElements(mode, counts, type, offsets, n);
}

// Calls that make or free objects: passed on; a capture that sees one is not steady.
#define UNSTEADY(name, params, args)                   \
  void name params {                                   \
    REAL(name);                                        \
    if (bench::active) bench::active->unsteady(#name); \
    real_##name args;                                  \
  }
// Repeating these would make new objects on each replay, or free ones that the recorded calls
// still name. They are therefore flagged, not recorded. The parameter and argument lists stand in
// parentheses so that each reaches the macro as one argument.
UNSTEADY(glGenTextures, (GLsizei n, GLuint* t), (n, t))
UNSTEADY(glDeleteTextures, (GLsizei n, const GLuint* t), (n, t))
UNSTEADY(glGenBuffers, (GLsizei n, GLuint* b), (n, b))
UNSTEADY(glDeleteBuffers, (GLsizei n, const GLuint* b), (n, b))
UNSTEADY(glTexImage2D,
         (GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
          const void* p),
         (t, l, i, w, h, b, f, ty, p))

}  // extern "C"

namespace bench {

void GlCapture::replay() const {
  REAL(glEnable);
  REAL(glDisable);
  REAL(glDepthMask);
  REAL(glDepthFunc);
  REAL(glCullFace);
  REAL(glFrontFace);
  REAL(glActiveTexture);
  REAL(glUseProgram);
  REAL(glBindVertexArray);
  REAL(glClear);
  REAL(glBindBuffer);
  REAL(glBindTexture);
  REAL(glBindFramebuffer);
  REAL(glBlendFunc);
  REAL(glUniform1i);
  REAL(glViewport);
  REAL(glBlendFuncSeparate);
  REAL(glClearColor);
  REAL(glUniform1f);
  REAL(glUniform2f);
  REAL(glPolygonOffset);
  REAL(glUniform3fv);
  REAL(glUniformMatrix4fv);
  REAL(glBufferData);
  REAL(glBufferSubData);
  REAL(glVertexAttribPointer);
  REAL(glDrawElementsInstanced);
  REAL(glDrawArrays);
  REAL(glDrawArraysInstanced);
  REAL(glScissor);
  REAL(glMultiDrawElements);
  // Members rather than locals, so their memory is kept from one replay to the next and does not
  // have to be allocated each time.
  std::vector<GLsizei>& counts = counts_;
  std::vector<const void*>& offsets = offsets_;
  for (const Call& c : calls_) {
    const std::uint64_t* u = c.u;
    const float* f = c.f;
    // The stored offset becomes an address only here; calls without bytes get null.
    const void* d = c.size ? data_.data() + c.data : nullptr;
    // Undoes the widening of signed arguments: a slot of all one bits gives -1 again.
    const auto i = [u](int k) { return static_cast<GLint>(static_cast<std::int64_t>(u[k])); };
    switch (c.op) {
      case Op::Enable:
        real_glEnable(GLenum(u[0]));
        break;
      case Op::Disable:
        real_glDisable(GLenum(u[0]));
        break;
      case Op::DepthMask:
        real_glDepthMask(GLboolean(u[0]));
        break;
      case Op::DepthFunc:
        real_glDepthFunc(GLenum(u[0]));
        break;
      case Op::CullFace:
        real_glCullFace(GLenum(u[0]));
        break;
      case Op::FrontFace:
        real_glFrontFace(GLenum(u[0]));
        break;
      case Op::ActiveTexture:
        real_glActiveTexture(GLenum(u[0]));
        break;
      case Op::UseProgram:
        real_glUseProgram(GLuint(u[0]));
        break;
      case Op::BindVertexArray:
        real_glBindVertexArray(GLuint(u[0]));
        break;
      case Op::Clear:
        real_glClear(GLbitfield(u[0]));
        break;
      case Op::BindBuffer:
        real_glBindBuffer(GLenum(u[0]), GLuint(u[1]));
        break;
      case Op::BindTexture:
        real_glBindTexture(GLenum(u[0]), GLuint(u[1]));
        break;
      case Op::BindFramebuffer:
        real_glBindFramebuffer(GLenum(u[0]), GLuint(u[1]));
        break;
      case Op::BlendFunc:
        real_glBlendFunc(GLenum(u[0]), GLenum(u[1]));
        break;
      case Op::Uniform1i:
        real_glUniform1i(i(0), i(1));
        break;
      case Op::Viewport:
        real_glViewport(i(0), i(1), GLsizei(u[2]), GLsizei(u[3]));
        break;
      case Op::BlendFuncSeparate:
        real_glBlendFuncSeparate(GLenum(u[0]), GLenum(u[1]), GLenum(u[2]), GLenum(u[3]));
        break;
      case Op::ClearColor:
        real_glClearColor(f[0], f[1], f[2], f[3]);
        break;
      case Op::Uniform1f:
        real_glUniform1f(i(0), f[0]);
        break;
      case Op::Uniform2f:
        real_glUniform2f(i(0), f[0], f[1]);
        break;
      case Op::PolygonOffset:
        real_glPolygonOffset(f[0], f[1]);
        break;
      case Op::Uniform3fv:
        real_glUniform3fv(i(0), GLsizei(u[1]), static_cast<const GLfloat*>(d));
        break;
      case Op::UniformMatrix4fv:
        real_glUniformMatrix4fv(i(0), GLsizei(u[1]), GLboolean(u[2]),
                                static_cast<const GLfloat*>(d));
        break;
      case Op::BufferData:
        // The size comes from its own slot, since the stored byte count is 0 when data was null.
        real_glBufferData(GLenum(u[0]), GLsizeiptr(u[1]), u[3] ? d : nullptr, GLenum(u[2]));
        break;
      case Op::BufferSubData:
        real_glBufferSubData(GLenum(u[0]), GLintptr(u[1]), GLsizeiptr(u[2]), d);
        break;
      case Op::VertexAttribPointer:
        real_glVertexAttribPointer(GLuint(u[0]), GLint(u[1]), GLenum(u[2]), GLboolean(u[3]),
                                   GLsizei(u[4]), ptr(u[5]));
        break;
      case Op::DrawElementsInstanced:
        real_glDrawElementsInstanced(GLenum(u[0]), GLsizei(u[1]), GLenum(u[2]), ptr(u[3]),
                                     GLsizei(u[4]));
        break;
      case Op::DrawArrays:
        real_glDrawArrays(GLenum(u[0]), GLint(u[1]), GLsizei(u[2]));
        break;
      case Op::Scissor:
        real_glScissor(i(0), i(1), i(2), i(3));
        break;
      case Op::MultiDrawElements: {
        // Unpacked into the replay's own arrays: the floor pays what the frame pays to say them.
        const auto* r = static_cast<const std::uint64_t*>(d);
        const auto n = static_cast<std::size_t>(u[2]);
        counts.resize(n);
        offsets.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
          counts[k] = GLsizei(r[k]);
          // Offsets start after the n counts: with two ranges, the counts are r[0] and r[1] and
          // the offsets r[2] and r[3]. With n = 0 there are no bytes, d is null and the loop does
          // not touch it.
          offsets[k] = ptr(r[n + k]);
        }
        real_glMultiDrawElements(GLenum(u[0]), counts.data(), GLenum(u[1]), offsets.data(),
                                 GLsizei(n));
        break;
      }
      case Op::DrawArraysInstanced:
        real_glDrawArraysInstanced(GLenum(u[0]), GLint(u[1]), GLsizei(u[2]), GLsizei(u[3]));
        break;
    }
  }
}

}  // namespace bench
