#pragma once

// A seam for tests: makes a step of taking newcomers on a port fail on purpose, as running
// out of memory or descriptors would, so that a test can show what the failure leaves behind
// and that the port serves on. Process-wide; with none installed, a step costs one atomic
// load. The faults installed must outlive every engine that runs while they are.

enum class AcceptStep {
    Register, // a loop puts the port in its poll set
    Wait, // a loop arms its wait for newcomers
    Accept, // accept4 takes a newcomer (fails as with the error given)
    Connect, // a newcomer is made into a Connection
    CountIn, // a newcomer is counted among the open connections
    Evict, // a slow sender is cut to make room for a newcomer
    Pause, // a loop arms its pause before trying again
    StepDown, // a loop steps down (it cannot fail; reported for tests to see)
};

class AcceptFaults
{
public:
    virtual ~AcceptFaults() = default;
    // 0 lets the step run; an errno makes it fail as with that error (a step that cannot
    // fail goes on all the same). Called on the thread taking the step, from any loop at once.
    virtual int failure(AcceptStep step) = 0;
};

// Installs faults (nullptr: none) and returns those it replaces.
AcceptFaults *installAcceptFaults(AcceptFaults *faults);

// The errno the installed faults give the step; 0 when it runs.
int acceptFailure(AcceptStep step);

// Throws what the step throws when it fails, if the installed faults fail it: std::bad_alloc
// for ENOMEM, else std::system_error.
void failIfAsked(AcceptStep step);

// Installs faults for the lifetime of this object, then puts back the previous ones.
class ScopedAcceptFaults
{
public:
    explicit ScopedAcceptFaults(AcceptFaults &faults)
        : m_previous(installAcceptFaults(&faults))
    {
    }
    ~ScopedAcceptFaults() { installAcceptFaults(m_previous); }
    ScopedAcceptFaults(const ScopedAcceptFaults &) = delete;
    ScopedAcceptFaults &operator=(const ScopedAcceptFaults &) = delete;

private:
    AcceptFaults *m_previous;
};
