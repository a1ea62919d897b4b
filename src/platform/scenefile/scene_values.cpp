// Field values that need no other object: numbers, strings, vectors, enumerations, assets.

#include "platform/scenefile/scene_builder.h"

namespace platform::scenefile_detail {

// First pass over one component's fields: plain values are set at once and references are queued
// for resolve. A bad field is reported and skipped, so the remaining ones are still read and
// checked.
void Builder::readFields(Component& comp, const TypeDesc& type, const Json& fields,
                         const std::string& path, std::size_t componentIndex,
                         SceneObject* templateRoot) {
  const Key componentsKey{std::string_view("components")};
  const Key componentKey(componentsKey, componentIndex);
  const Key where(componentKey, std::string_view("fields"));
  if (!fields.isObject()) {
    error(path, where, "expected an object of field: value, " + got(fields));
    return;
  }
  for (const auto& [name, value] : Members(fields)) {
    const Key key(where, name);
    const FieldDesc* f = type.findField(name);
    if (!f) {
      error(path, key, "unknown field '" + std::string(name) + "' on type '" + type.name + "'");
      continue;
    }
    if (isReferenceKind(f->kind)) {
      // The object a reference names may not have been built yet, so everything needed to set the
      // field later is stored. The component, its type and the field descriptor are kept by
      // address and must stay where they are until resolve has run.
      pending_.push_back({&comp, &type, f, value, path, componentIndex, name, templateRoot});
      continue;
    }
    Value v;
    if (!readValue(*f, value, path, key, v,
                   [this](const FieldDesc& fd, const Json& e, const std::string& p, const Key& k,
                          Value& out) { return readPlain(fd, e, p, k, out); }))
      continue;
    if (!f->set(instanceOf(type, comp), v)) {
      error(path, key,
            std::string("value does not fit a ") + std::string(fieldKindName(f->kind)) + " field");
      continue;
    }
    // A field that names a file: the file is an asset of its kind, named by its path, made
    // and checked once like any other asset (where the kind is used in this run at all).
    const std::string* file = v.as<std::string>();
    // Array fields and empty names are left out, and so are kinds for which the engine has no
    // factory. The field already holds the file name by now, so a failed load leaves it set.
    if (f->fileKind != AssetKind::Other && !f->isArray && file && !file->empty() &&
        engine_.hasAssetFactory(f->fileKind)) {
      std::string why;
      const Asset* a = engine_.loadAsset(f->fileKind, *file, nlohmann::json(), why);
      // A load can fail in two ways: no asset comes back and the reason is in why, or an asset
      // comes back that carries its own error. Both go to assetErrors_, apart from the errors
      // about the file's structure.
      if (!a || !a->assetError.empty())
        assetErrors_.push_back({file_, path, key.str(), a ? a->assetError : why});
    }
  }
}

// Kinds that need no other object: numbers, strings, vectors, enumerations, assets.
bool Builder::readPlain(const FieldDesc& f, const Json& v, const std::string& path, const Key& key,
                        Value& out) {
  auto fail = [&](std::string why) {
    error(path, key, std::move(why));
    return false;
  };
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.isBool()) return fail("expected true or false, " + got(v));
      out = Value(v.boolean());
      return true;
    case FieldKind::Int: {
      // The type is tested before the range so that the message fits the mistake: 1.5 is not an
      // integer, while 3000000000 is one that does not fit an int.
      if (!v.isInteger()) return fail("expected an integer, " + got(v));
      int i = 0;
      if (!readInt(v, i)) return fail("integer out of range, " + got(v));
      out = Value(i);
      return true;
    }
    case FieldKind::Float: {
      if (!v.isNumber()) return fail("expected a number, " + got(v));
      float f = 0;
      if (!readFloat(v, f)) return fail("number out of range, " + got(v));
      out = Value(f);
      return true;
    }
    case FieldKind::String:
      if (!v.isString()) return fail("expected a string, " + got(v));
      out = Value(std::string(v.string()));
      return true;
    case FieldKind::Vec3: {
      Vec3 vec;
      std::string why;
      if (!readVec3(v, vec, why)) return fail(why);
      out = Value(vec);
      return true;
    }
    case FieldKind::Enum: {
      // An enumeration is stored as the position of its name in enumNames, so the third name gives
      // 2. Changing the order of the names changes the stored numbers, and a repeated name
      // resolves to its first position.
      const auto& names = f.enumNames;
      if (v.isString()) {
        const std::string_view s = v.string();
        for (std::size_t i = 0; i < names.size(); ++i)
          if (names[i] == s) {
            out = Value(static_cast<int>(i));
            return true;
          }
        std::string known;
        for (const auto& n : names)
          known += (known.empty() ? "" : ", ") + n;
        return fail("unknown value '" + std::string(s) + "' of the enumeration" +
                    (known.empty() ? std::string(" (it has no names: give a number)")
                                   : " (expected one of " + known + ")"));
      }
      if (!v.isInteger()) return fail("expected an enumeration name, " + got(v));
      const auto i = v.int64();
      // A number is accepted in place of a name. With three names the range is 0 to 2; with no
      // names there is nothing to check against, so whatever fits an int passes. The check is made
      // on 64 bits, before the cast could cut the value short.
      if (names.empty() ? (i < INT_MIN || i > INT_MAX)
                        : (i < 0 || i >= static_cast<std::int64_t>(names.size())))
        return fail("enumeration value out of range, " + got(v));
      out = Value(static_cast<int>(i));
      return true;
    }
    case FieldKind::Sound:
    case FieldKind::Sprite: {
      // Sounds and sprites share this branch, and the kind picks both the lookup and the section
      // named in the error. They are resolved here and not queued, so the asset must already be
      // known to the engine when the field is read.
      const AssetKind kind = f.kind == FieldKind::Sound ? AssetKind::Sound : AssetKind::Sprite;
      if (v.isNull()) {
        out = Value(static_cast<Object*>(nullptr));
        return true;
      }
      if (!v.isString())
        return fail(std::string("expected the name of a ") + fieldKindName(f.kind).data() + ", " +
                    got(v));
      const std::string name(v.string());
      Asset* a = engine_.findAsset(name, kind);
      if (!a)
        return fail(std::string("unknown ") + fieldKindName(f.kind).data() + " '" + name +
                    "' (declare it under assets." +
                    (kind == AssetKind::Sound ? "sounds" : "sprites") + ")");
      out = Value(static_cast<Object*>(a));
      return true;
    }
    // Reference kinds belong to readReference; getting here means that a field was sent to the
    // wrong reader.
    default:
      return fail("internal: not a plain field kind");
  }
}

// Reads exactly three numbers. On failure out is left as it was and why holds the message, which
// the caller reports with its own path and key.
bool Builder::readVec3(const Json& v, Vec3& out, std::string& why) {
  float c[3] = {0, 0, 0};
  // The size test comes first because c has three slots, and the loop would otherwise write past
  // them for a longer array. Once one element fails, the && also stops further reads, so [1, "x",
  // 3] never reaches the 3.
  bool ok = v.isArray() && v.size() == 3;
  if (ok) {
    std::size_t i = 0;
    for (simdjson::dom::element e : v.array())
      ok = ok && readFloat(Json(e), c[i++]);
  }
  if (!ok) {
    why = "expected three numbers [x, y, z], " + got(v);
    return false;
  }
  out = Vec3(c[0], c[1], c[2]);
  return true;
}

}  // namespace platform::scenefile_detail
