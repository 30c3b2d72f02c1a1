#pragma once
// The camera a map tab keeps: taken over by the view when the tab becomes the live one.

namespace qor {

class EditorApp;
struct MapTab;

void TakeTabCamera(EditorApp& app, const MapTab& tab);

}  // namespace qor
