// The inspector entries that are not plain value bindings: callbacks and buttons that change
// a structure (a collision primitive's type, a force generator, a spline's control points or
// listeners, a trigger region's type bits and names), choose a resource by name from one of
// the editor's lists, or capture a door's positions.
//
// Every callback gets the editor as client data and does nothing when the shown object
// (LevelEditor::GetSelectedObject) does not resolve. An edit takes one undo snapshot first
// when the selection holds anything. Edits that change a list the bar shows ask for the
// ObjectInformation bar to be built again at the next editor update.
#pragma once

#include "platform/TweakBars.h"

#include <string>
#include <vector>

class LevelEditor;

// One undo snapshot of a bar edit (EditorUndoStack::PushBarEdit) when the selection, purged,
// holds at least one object.
void PushUndoIfSelected(LevelEditor& editor);

// Collision: the primitive's type, its offset and its shape values, on every selected object
// with a primitive. The offset callbacks are indexed by axis (x, y, z), the shape value ones
// by the primitive's first, second and third value (plane normal x, y, z; sphere radius
// first; box half-size x, y, z; hexagon side first, height third).
void SetPrimitiveCB(const void* value, void* clientData);
extern const plat::TwSetVarCallback kSetPrimitiveOffsetCB[3];
extern const plat::TwSetVarCallback kSetPrimitiveValueCB[3];

// Physics: the gravity (indexed by axis) and drag generators of every selected body that has
// one (woken).
extern const plat::TwGetVarCallback kGetGravityCB[3];
extern const plat::TwSetVarCallback kSetGravityCB[3];
void GetDragK1(void* value, void* clientData);
void GetDragK2(void* value, void* clientData);
void SetDragK1(const void* value, void* clientData);
void SetDragK2(const void* value, void* clientData);

// Splines, of the shown object only: choosing a listener removes it; a non-empty text adds
// one; the last control point goes with its marker object.
void RemoveListenerCB(const void* value, void* clientData);
void AddListenerCB(const void* value, void* clientData);
void PopBackControlPointCB(void* clientData);
// The marker objects' buttons (the spline's own Push Back, and a marker's Push and Pop).
void PushBackControlPointCB(void* clientData);
void PushBackControlPointAtMarkerCB(void* clientData);
void PopBackControlPointAtMarkerCB(void* clientData);

// Trigger regions, of the shown object only: a type name chosen in "Region Type" is taken
// away, one chosen in "Unused Region Type" is added; a chosen agent or client name is
// removed, a non-empty text added.
void RemoveRegionTypeCB(const void* value, void* clientData);
void AddRegionTypeCB(const void* value, void* clientData);
void RemoveAgentCB(const void* value, void* clientData);
void AddAgentCB(const void* value, void* clientData);
void RemoveClientCB(const void* value, void* clientData);
void AddClientCB(const void* value, void* clientData);
// The enumerations' get callbacks that show nothing chosen.
void GetNothingCB(void* value, void* clientData);

// Doors: every selected door takes the object's position as its original position, or the
// offset from its original position as its target offset.
void SaveOriginalPositionCB(void* clientData);
void SaveTargetPositionCB(void* clientData);

// Resources by name, on every selected object with the component (the shown one must have
// it): the shader, mesh and material of graphics components, the particle system of
// emitters; the object file of the shown spawner only.
void SetShaderCB(const void* value, void* clientData);
void SetMeshCB(const void* value, void* clientData);
void SetMaterialCB(const void* value, void* clientData);
void SetParticleSystemCB(const void* value, void* clientData);
void SetObjectXmlCB(const void* value, void* clientData);
