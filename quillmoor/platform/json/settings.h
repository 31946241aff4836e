#pragma once

namespace quillmoor::json {

// How one user of JSON, such as a service client, departs from the usual form.
struct Settings {
  // One member or item a line, two spaces a level.
  bool Indented = false;
  // Absent members are written as null, except those whose field refuses a null.
  bool WriteNulls = false;
  // Signed 64-bit integers are written as strings of their digits. They are read from either form in any case.
  bool Int64AsText = false;
  // A number or enumeration key that comes twice fails the read, and the error for a bad key names it.
  bool StrictNumericKeys = false;
};

}  // namespace quillmoor::json
