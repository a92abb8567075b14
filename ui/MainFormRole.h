#pragma once
// What the application object needs of its main form: a way to show it as
// the loop starts. Forms take this role; the application knows no more of
// them, so the forms build on the application and not the other way round.
class MainFormRole {
public:
    // How the loop shows the main form when it starts.
    virtual void ShowAsMainForm() = 0;

protected:
    ~MainFormRole() = default;
};
