#pragma once
// Commands, command sequences, progress bars and the facade holder of the
// layout SDK, as the renderer answers them: commands change nothing and
// report success, sequences undo nothing, progress bars show nothing. Code
// written against the SDK calls them around its work; the work itself is done
// directly on the document objects.

#include "document/cdocobject.h"
#include "document/interfaceptr.h"
#include "sdk/pmstring.h"

class ICommand : public cdocobject {
public:
	// Bound to no database; with autoDelete the InterfacePtr that holds it
	// deletes it.
	explicit ICommand(bool autoDelete = false) : cdocobject(UIDRef(), IID_ICOMMAND, autoDelete) {}
};

class ICommandSequence {
public:
	PMString fName;

	virtual ~ICommandSequence() = default;
	void SetName(const PMString& name) { fName = name; }
	// No effect: nothing is ever undone.
	template <typename... Args>
	void SetUndoability(Args&&...)
	{
	}
};

class IAutoUndoSequence : public ICommandSequence {
};

class CmdUtils {
public:
	// A new sequence with an empty name; the caller ends it with
	// EndCommandSequence / RollBackCommandSequence, which delete it.
	static ICommandSequence* BeginCommandSequence() { return new ICommandSequence; }
	static IAutoUndoSequence* BeginAutoUndoSequence(IDataBase*) { return new IAutoUndoSequence; }
	// Delete the sequence (null is ignored); nothing is undone.
	static void EndCommandSequence(ICommandSequence* seq) { delete seq; }
	static void EndAutoUndoSequence(ICommandSequence* seq) { delete seq; }
	static void RollBackCommandSequence(ICommandSequence* seq) { delete seq; }
	// Does nothing; 0 (success).
	static ErrorCode ProcessCommand(const InterfacePtr<ICommand>&) { return 0; }
};

class TaskProgressBar {
public:
	TaskProgressBar(const PMString&, int32, bool = false, bool = false) {}
	void DoTask(const PMString&, int32 = 1) {}
};

// The holder of one stateless facade object: made on construction, deleted on
// destruction, reached with ->.
template <class T>
class Utils {
public:
	Utils() : fFacade(new T) {}
	Utils(const Utils&) = delete;
	Utils& operator=(const Utils&) = delete;
	~Utils() { delete fFacade; }
	T* operator->() const { return fFacade; }

private:
	T* fFacade;
};
