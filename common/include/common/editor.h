/*
 * Defines FieldEditorState as an empty but complete type, which Library holds by value.
 */
#pragma once
namespace kevul {
struct FieldEditorState {};
}
