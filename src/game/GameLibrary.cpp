namespace game { void LinkGameLibrary() {} }
