namespace sim { void LinkSim() {} }
